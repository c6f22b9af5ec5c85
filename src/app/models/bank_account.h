#pragma once

#include "models/row_map.h"
#include "models/field_patch.h"

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <optional>

struct BankAccount {
  std::optional<qint64> id{};
  QString accountDisplayName{};
  QString bankName{};
  std::optional<QString> accountNumber{};
  std::optional<QString> ifscCode{};
  std::optional<QString> upiId{};
  std::optional<QString> branchName{};
  double openingBalance = 0;
  double currentBalance = 0;
  std::optional<QString> asOfDate{};  // date of the opening balance
  bool printDetailsInInvoice = true;
  QString createdAt{};

  struct Changes {
    Patch<QString> accountNumber{};
    Patch<QString> ifscCode{};
    Patch<QString> upiId{};
    Patch<QString> branchName{};
  };

  static BankAccount fromMap(const RowMap& map);
  RowMap toMap() const;
  // The three named values always replace theirs; id, currentBalance, asOfDate,
  // printDetailsInInvoice and createdAt are always kept.
  BankAccount copyWith(const QString& accountDisplayName, const QString& bankName, double openingBalance,
                       const Changes& changes) const;
  BankAccount copyWith(const QString& accountDisplayName, const QString& bankName, double openingBalance) const;

  // Two stored accounts are the same exactly when their ids are; two unsaved ones when the
  // display names match. A stored and an unsaved account are never equal, so that equality
  // agrees with the hash.
  bool operator==(const BankAccount& other) const;
};

size_t qHash(const BankAccount& account, size_t seed = 0) noexcept;

template <>
struct std::hash<BankAccount> {
  size_t operator()(const BankAccount& account) const noexcept { return qHash(account); }
};
