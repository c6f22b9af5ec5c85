#pragma once

#include "models/row_map.h"
#include "models/field_patch.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

// A product or service with its stock (one quantity per item, whatever the godowns).
// Equality is identity: the type offers none.
struct Item {
  std::optional<qint64> id{};
  QString name{};
  std::optional<QString> itemCode{};
  std::optional<QString> hsnCode{};
  QString unit = QStringLiteral("Pcs");
  std::optional<QString> secondaryUnit{};
  double conversionRate = 1;
  double salePrice = 0;
  double purchasePrice = 0;
  double taxRate = 0;  // GST per cent
  double stockQuantity = 0;
  double lowStockThreshold = 5;
  QString category = QStringLiteral("General");
  std::optional<QString> description{};
  std::optional<QString> image{};
  double mrp = 0;
  double wholesalePrice = 0;
  std::optional<QString> serialNumbers{};
  std::optional<QString> batchNumber{};
  std::optional<QString> expiryDate{};
  // When the item was added (ISO-8601, local). The books set it at the first write and keep it
  // on every update; items of older books have none.
  std::optional<QString> createdAt{};

  struct Changes {
    std::optional<QString> name{};
    Patch<QString> itemCode{};
    Patch<QString> hsnCode{};
    std::optional<QString> unit{};
    std::optional<double> salePrice{};
    std::optional<double> purchasePrice{};
    std::optional<double> taxRate{};
    std::optional<double> stockQuantity{};
    std::optional<QString> category{};
    Patch<QString> description{};
    Patch<QString> image{};
    std::optional<double> mrp{};
    Patch<QString> batchNumber{};
    Patch<QString> expiryDate{};
  };

  // Unlike the other master records this read converts nothing: a number in a text key or
  // text in a number key fails.
  static Item fromMap(const RowMap& map);
  RowMap toMap() const;
  // id, secondaryUnit, conversionRate, lowStockThreshold, wholesalePrice, serialNumbers and
  // createdAt are always kept.
  Item copyWith(const Changes& changes) const;

  // The expiry date when it reads as an ISO date; an unreadable one counts as none.
  std::optional<QDateTime> parsedExpiryDate() const;
  // The local day the item was added; none when the books never recorded it or it does not read.
  std::optional<QDate> addedOn() const;
  // "today" is local midnight of the current date; the *At forms take it as an argument.
  bool isExpired() const;
  bool isExpiringSoon() const;
  std::optional<qint64> daysUntilExpiry() const;
  bool isExpiredAt(const QDate& today) const;
  bool isExpiringSoonAt(const QDate& today) const;
  std::optional<qint64> daysUntilExpiryAt(const QDate& today) const;
};
