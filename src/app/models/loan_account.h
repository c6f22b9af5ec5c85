/*
 * Declares the loan record, its two types and their conversions to names and row maps. The member
 * defaults match those in fromMap, so an empty map reads as a default account.
 */
#pragma once

#include "models/row_map.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// Keep this order in step with the name table in the source file.
enum class LoanType { taken, given };

QString loanTypeName(LoanType type);
QString loanTypeText(LoanType type);
LoanType loanTypeFromName(const QString& name);  // unknown: taken

struct LoanAccount {
  std::optional<qint64> id{};
  QString accountName{};
  LoanType type = LoanType::taken;
  QString lenderBorrowerName{};
  std::optional<QString> phone{};
  double principalAmount = 0;
  double currentBalance = 0;
  double interestRate = 0;  // per cent
  qint64 termMonths = 12;
  QString startDate{};
  std::optional<QString> notes{};
  QString createdAt{};

  static LoanAccount fromMap(const RowMap& map);
  RowMap toMap() const;
};
