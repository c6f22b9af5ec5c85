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

  // The calendar days the period holds, for a pass over many documents: includes() converts
  // local times for every text, this answers the same from two day numbers found once.
  struct DaySpan {
    qint64 first = 1, last = 0;  // Julian day numbers, both included; none when first > last
    bool contains(const QDate& day) const {
      const qint64 j = day.toJulianDay();
      return first <= j && j <= last;
    }
    bool contains(const std::optional<QDate>& day) const { return day && contains(*day); }
    bool includes(const QString& dateText) const { return contains(readDate(dateText)); }
  };
  DaySpan daySpan() const;

  QString label;
  QDateTime startDate;
  QDateTime endDate;
};
