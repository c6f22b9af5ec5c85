#pragma once

#include "core/utils/clock.h"

#include <QDateTime>
#include <QString>

// A reporting period: a label and an inclusive first and last instant, in local time. The
// factories read the clock once, when they run.
class ReportDateFilter {
 public:
  ReportDateFilter(QString label, QDateTime startDate, QDateTime endDate)
      : label(std::move(label)), startDate(std::move(startDate)), endDate(std::move(endDate)) {}

  static ReportDateFilter today(const zelk::Clock& clock = zelk::systemClock());
  static ReportDateFilter yesterday(const zelk::Clock& clock = zelk::systemClock());
  static ReportDateFilter thisWeek(const zelk::Clock& clock = zelk::systemClock());
  static ReportDateFilter thisMonth(const zelk::Clock& clock = zelk::systemClock());
  static ReportDateFilter lastMonth(const zelk::Clock& clock = zelk::systemClock());
  static ReportDateFilter thisQuarter(const zelk::Clock& clock = zelk::systemClock());
  static ReportDateFilter thisFinancialYear(const zelk::Clock& clock = zelk::systemClock());
  static ReportDateFilter thisYear(const zelk::Clock& clock = zelk::systemClock());
  // Every readable date, whatever its year.
  static ReportDateFilter allTime();
  static ReportDateFilter customMonth(int year, int month);
  static ReportDateFilter customFinancialYear(int startYear);
  static ReportDateFilter customRange(const QDateTime& start, const QDateTime& end);

  // Whether a stored document date lies in the period, both ends included. A blank or
  // unreadable text lies in no period, so a document whose date needs mending never
  // counts in some arbitrary period's figures.
  bool includes(const QString& dateText) const;

  // The calendar day a stored document date names, as the period test reads it.
  static std::optional<QDate> readDate(const QString& dateText);

  QString label;
  QDateTime startDate;
  QDateTime endDate;
};
