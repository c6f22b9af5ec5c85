/*
 * Checks the text of a field each time it changes and keeps the outcome on the field itself, as a
 * dynamic property, next to the style the field had before. That property is the shared state: the
 * marking writes it, and the lookups that build a refusal message read it back, so only watched
 * fields can report a problem.
 */
#include "widgets/number_field_mark.h"

#include "widgets/theme.h"

#include <QLineEdit>
#include <QVariant>

namespace zelk {

namespace {

constexpr const char* kOwnStyle = "zelkOwnStyle";
constexpr const char* kProblem = "zelkNumberProblem";

void mark(QLineEdit* field, const QString& problem) {
  // A field never marked has no such property, which reads as an empty string, so a good text
  // leaves its style untouched.
  if (field->property(kProblem).toString() == problem) return;
  // Saved only once; saving again while marked would take the red frame for the field's own style.
  if (!field->property(kOwnStyle).isValid()) field->setProperty(kOwnStyle, field->styleSheet());
  QString own = field->property(kOwnStyle).toString();
  // A bare declaration list applies to the field itself; it becomes a rule so one can follow.
  if (!own.trimmed().isEmpty() && !own.contains(QLatin1Char('{'))) own = QStringLiteral("QLineEdit { ") + own + u'}';
  field->setProperty(kProblem, problem);
  field->setToolTip(problem);
  field->setStyleSheet(problem.isEmpty() ? own
                                         : own + QStringLiteral(" QLineEdit { border: 1px solid %1; background: %2; }")
                                                     .arg(theme::kDanger.name(), theme::tint(theme::kDanger, 0.08).name()));
}

}  // namespace

void watchNumberField(QLineEdit* field, NumberFieldReader reader) {
  if (!field) return;
  // One watch per field: watching again replaces the rule.
  delete field->findChild<QObject*>(QStringLiteral("zelkNumberWatch"), Qt::FindDirectChildrenOnly);
  // The connection's context is this object, so deleting it also drops the connection and the old
  // reader.
  auto* watch = new QObject(field);
  watch->setObjectName(QStringLiteral("zelkNumberWatch"));
  auto update = [field, reader = std::move(reader)](const QString& text) {
    const FieldNumber read = reader(text);
    mark(field, read.ok() ? QString() : QStringLiteral("\"") + text.trimmed() + QStringLiteral("\" ") + read.problem);
  };
  QObject::connect(field, &QLineEdit::textChanged, watch, update);
  // textChanged tells only of later changes, so the text already there is judged now.
  update(field->text());
}

void watchNumberField(QLineEdit* field, bool negativeAllowed, double blank) {
  watchNumberField(field, [negativeAllowed, blank](const QString& text) {
    return readNumberField(text, negativeAllowed, blank);
  });
}

QVariant numberCellMark(const QString& text, const FieldNumber& read, int role) {
  if (read.ok()) return {};
  switch (role) {
    case Qt::ToolTipRole: return QStringLiteral("\"") + text.trimmed() + QStringLiteral("\" ") + read.problem;
    case Qt::ForegroundRole: return theme::kDanger;
    case Qt::BackgroundRole: return theme::tint(theme::kDanger, 0.08);
    default: return {};
  }
}

QString numberFieldProblem(const QLineEdit* field) {
  return field ? field->property(kProblem).toString() : QString();
}

QString markedFieldMessage(const std::vector<NamedField>& fields) {
  for (const NamedField& f : fields) {
    const QString problem = numberFieldProblem(f.field);
    if (!problem.isEmpty()) return f.name + QStringLiteral(": ") + problem + QLatin1Char('.');
  }
  return {};
}

}  // namespace zelk
