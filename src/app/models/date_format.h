#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// Dates as the books store and show them. Each stored or shown form has its own writer so
// that every screen and report writes a form the same way.

// ISO-8601 as the stored texts use it: yyyy-MM-dd or the compact yyyyMMdd, optionally a time
// after 'T' or a blank (HH, HH:mm or HH:mm:ss, the compact HHmmss, a fraction after '.' or
// ','), optionally a zone ('Z', +HH, +HH:mm, +HHmm). Without a zone the time is local; with
// one the result is that instant in UTC. Nothing else is accepted: no surrounding blanks, no
// out-of-range fields.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

// A stored date text in whatever form an editor, an import or an older version wrote it:
// ISO-8601 first, then day/month/year or year/month/day split at '/' (else '-'). Nothing when
// the text cannot be read or names no real day ("32/07/2024", "31/02/2024"): such a date is
// never moved into a neighbouring month.
std::optional<QDateTime> readFlexibleDate(const QString& text);

// readFlexibleDate for ordering: what cannot be read is 1 January 1970, local midnight, so
// such rows sort after every dated one.
QDateTime parseFlexibleDate(const QString& text);

// Local midnight of 1 January 1970, the date of an unreadable text.
QDateTime unreadableDate();

// "2024-03-05"
QString formatIsoDate(const QDate& date);
// "05/03/2024": the form of every date a screen or printed document shows where no other form
// is named for that place, and of the dates the payment and expense editors store.
QString formatDayMonthYear(const QDate& date);
// The same form for a date field's display format ("dd/MM/yyyy").
QString dayMonthYearFormat();
// "05/03/2024, 02:07 PM"
QString formatDayMonthYearTime(const QDateTime& dateTime);
// "05/03/2024 14:07": when a report or export was generated.
QString formatGeneratedAt(const QDateTime& dateTime);
// The form of every time of day shown beside a date: "h:mm AP" ("6:55 PM"), or "HH:mm" where the
// interface's language keeps a 24-hour clock. A time field's display format.
QString shownTimeFormat();
// "6:55 PM": a time of day as screens show it, in shownTimeFormat.
QString shownTime(const QTime& time);
// The local day of a moment, for code that asks it of every row: the system's local time looks
// at the time-zone file each time it is asked, so the day is kept for the second it was asked in.
QDate localDayOfMs(qint64 msSinceEpoch);
// "14:07": the time of day a document keeps beside its date.
QString formatTimeOfDay(const QTime& time);
// The time of day a stored document carries: its own time text ("HH:mm"), else the time of a
// date stored as a moment (imports, older writers); invalid when it has neither.
QTime storedTimeOfDay(const std::optional<QString>& time, const QString& date);
// "2024-03-05T14:07:09.042": the form of every createdAt and timestamp. Local times carry no
// zone; a UTC time ends in 'Z'.
QString formatIsoDateTime(const QDateTime& dateTime);
// The current local date and time in the createdAt form.
QString nowIsoText();
