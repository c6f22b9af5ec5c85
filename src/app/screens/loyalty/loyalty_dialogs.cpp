/*
 * Builds the two loyalty dialogs and turns their typed text into numbers the application state can
 * store. Each show function checks the user's edit right, lays out the fields, connects the
 * buttons and opens the dialog without waiting for it. The real work happens later in the save or
 * confirm handler, which validates, writes to the state, closes the dialog, reports on the page
 * and then runs the caller's callback. AppProvider is captured by reference, so it must outlive an
 * open dialog.
 */
#include "screens/loyalty/loyalty_dialogs.h"

#include "core/utils/debug_log.h"
#include "providers/app_provider.h"
#include "utils/money_format.h"
#include "utils/number_field.h"
#include "widgets/message_bar.h"
#include "widgets/number_field_mark.h"
#include "widgets/symbols.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace zelk::loyalty {

Rules rulesFromFields(bool enabled, const QString& earn, const QString& redeem, const QString& minimum) {
  // Serves the two rates, where 0 is as unusable as missing or infinite input: an earning value of
  // 0 or -5 gives the fallback 100.
  auto above0 = [](const QString& text, double fallback) {
    const std::optional<double> v = readTypedNumber(text);
    return v && std::isfinite(*v) && *v > 0 ? *v : fallback;
  };
  Rules rules;
  rules.enabled = enabled;
  rules.earnRate = above0(earn, 100);
  rules.redeemRate = above0(redeem, 1);
  const std::optional<double> min = readTypedNumber(minimum);
  // Zero is valid here, unlike for the rates: a minimum of 0 stays 0, while -1 becomes 10.
  rules.minimumPoints = min && std::isfinite(*min) && *min >= 0 ? *min : 10;
  return rules;
}

std::optional<double> adjustmentPoints(const QString& amount, bool deduct) {
  const std::optional<double> v = readTypedNumber(amount);
  // The sign comes from the chosen direction alone, so a typed -50 is refused instead of being
  // flipped into a credit. An amount of 50 gives 50 when adding and -50 when deducting.
  if (!v || !std::isfinite(*v) || !(*v > 0)) return std::nullopt;
  return deduct ? -*v : *v;
}

namespace {

QLabel* caption(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("font-weight: 700;"));
  return label;
}

QLabel* hint(const QString& text) {
  auto* label = new QLabel(text);
  label->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::kMutedText.name()));
  return label;
}

// A field between a fixed prefix and suffix.
QLineEdit* framedField(QVBoxLayout* column, const QString& prefix, const QString& suffix, const QString& placeholder,
                       const QString& objectName, const QString& text) {
  // The row and its widgets start without a parent. Adding the row to the column hands them to the
  // dialog that owns that layout, so the returned pointer is valid only as long as the dialog.
  auto* row = new QHBoxLayout;
  if (!prefix.isEmpty()) row->addWidget(new QLabel(prefix));
  auto* field = new QLineEdit(text);
  field->setObjectName(objectName);
  field->setPlaceholderText(placeholder);
  row->addWidget(field, 1);
  if (!suffix.isEmpty()) row->addWidget(new QLabel(suffix));
  column->addLayout(row);
  return field;
}

// The dialog belongs to the page's top-level window, or to nothing when page is null. It deletes
// itself on closing, so callers must not delete it or keep a plain pointer to it afterwards.
QDialog* dialogOver(QWidget* page, const QString& objectName, const QString& title) {
  auto* dialog = new QDialog(page ? page->window() : nullptr);
  dialog->setObjectName(objectName);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  dialog->setModal(true);
  return dialog;
}

}  // namespace

void showRulesDialog(QWidget* page, AppProvider& state, std::function<void()> onSaved) {
  if (!state.canAccess(QStringLiteral("Settings"), QStringLiteral("edit"))) {
    // A refusal needs a page to show its message on; with a null page the call simply returns.
    if (page) showMessageBar(page, accessDeniedMessage(QStringLiteral("Configure Loyalty Rules")), MessageKind::Error);
    return;
  }
  QDialog* dialog = dialogOver(page, QStringLiteral("loyalty:rules"), QStringLiteral("Loyalty Program Rules"));
  auto* column = new QVBoxLayout(dialog);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  // The pixmap is made for the dialog's pixel ratio so the icon stays sharp on scaled displays.
  icon->setPixmap(symbolPixmap(Symbol::gear, theme::kPrimary, 22, dialog->devicePixelRatioF()));
  auto* title = new QLabel(QStringLiteral("Loyalty Program Rules"));
  theme::setRole(title, "heading");
  head->addWidget(icon);
  head->addWidget(title, 1);
  column->addLayout(head);

  auto* active = new QFrame;
  active->setObjectName(QStringLiteral("loyalty:activeRow"));
  // The colon of the object name is escaped because a style sheet would otherwise read it as the
  // start of a pseudo-state. Selecting by name keeps the border off the labels inside, as QLabel
  // is itself a QFrame.
  active->setStyleSheet(QStringLiteral("QFrame#loyalty\\:activeRow { border: 1px solid %1; border-radius: 8px; }")
                            .arg(theme::kBorder.name()));
  auto* activeRow = new QHBoxLayout(active);
  auto* activeText = new QVBoxLayout;
  activeText->addWidget(caption(QStringLiteral("Program Active")));
  activeText->addWidget(hint(QStringLiteral("Auto-accrue points on sales")));
  activeRow->addLayout(activeText, 1);
  auto* enabled = new QCheckBox;
  enabled->setObjectName(QStringLiteral("loyalty:enabled"));
  enabled->setChecked(state.getBoolSetting(QStringLiteral("loyalty_enabled"), true));
  activeRow->addWidget(enabled);
  column->addWidget(active);

  column->addWidget(caption(QStringLiteral("Earning Rule (₹ Spent per Point)")));
  QLineEdit* earn = framedField(column, QStringLiteral("₹ "), QStringLiteral("= 1 Point"), QStringLiteral("100"),
                                QStringLiteral("loyalty:earn"), fixedDecimals(state.loyaltyEarnRate(), 0));
  column->addWidget(hint(QStringLiteral("Example: ₹100 spent gives 1 point to customer")));
  column->addWidget(caption(QStringLiteral("Redemption Rule (Rupee Value per Point)")));
  QLineEdit* redeem = framedField(column, QStringLiteral("1 Point = ₹ "), QStringLiteral("Discount"), QStringLiteral("1.00"),
                                  QStringLiteral("loyalty:redeem"), fixedDecimals(state.loyaltyRedeemRate(), 2));
  column->addWidget(hint(QStringLiteral("Example: 50 points = ₹50.00 discount on bill")));
  column->addWidget(caption(QStringLiteral("Minimum Points Required to Redeem")));
  QLineEdit* minimum = framedField(column, QString(), QStringLiteral("Points"), QStringLiteral("10"),
                                   QStringLiteral("loyalty:minimum"), fixedDecimals(state.loyaltyMinRedeemPoints(), 0));
  // These are the same three fields that the save handler passes to markedFieldMessage.
  for (QLineEdit* field : {earn, redeem, minimum}) watchNumberField(field);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("loyalty:cancel"));
  auto* save = new QPushButton(QStringLiteral("Save Rules"));
  save->setObjectName(QStringLiteral("loyalty:save"));
  theme::setRole(save, "primary");
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  column->addLayout(buttons);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  // The page can be destroyed while the dialog is open, so it is held by a guarded pointer and
  // tested before use.
  QPointer<QWidget> anchor(page);
  // The handler captures by copy and cannot change its copies. The shared pointer gives it one
  // flag that keeps its value from click to click.
  auto busy = std::make_shared<bool>(false);
  QObject::connect(save, &QPushButton::clicked, dialog, [=, &state] {
    // A second press while the write runs is the same save again.
    if (*busy) return;
    // This check has to come before rulesFromFields, which would quietly replace unusable text
    // with a default and store that.
    if (const QString bad = markedFieldMessage({{QStringLiteral("Earning Rule"), earn},
                                                {QStringLiteral("Redemption Rule"), redeem},
                                                {QStringLiteral("Minimum Points"), minimum}});
        !bad.isEmpty()) {
      showMessageBar(dialog, bad, MessageKind::Error);
      return;
    }
    *busy = true;
    const Rules rules = rulesFromFields(enabled->isChecked(), earn->text(), redeem->text(), minimum->text());
    // The minimum goes before the redemption rate here, although Rules declares them the other way
    // round. All three numbers are doubles, so the compiler would not notice a swap.
    const bool stored =
        state.updateLoyaltySettings(rules.enabled, rules.earnRate, rules.minimumPoints, rules.redeemRate);
    *busy = false;
    // After a failed write the dialog stays open with the typed values, ready for another try.
    if (!stored) {
      showMessageBar(dialog, QStringLiteral("Could not save the loyalty rules. Please try again."), MessageKind::Error);
      return;
    }
    // Closing comes first so that the message and the callback act on the page. Deletion on close
    // waits for the event loop, which keeps the handler's captured values usable in the lines
    // below.
    dialog->accept();
    if (anchor) showMessageBar(anchor, QStringLiteral("Loyalty rules updated successfully!"), MessageKind::Success);
    if (onSaved) onSaved();
  });
  dialog->resize(440, dialog->sizeHint().height());
  // Opening returns at once and the function ends while the dialog is still on screen, so the
  // handlers must not refer to its local variables.
  dialog->open();
}

void showAdjustmentDialog(QWidget* page, AppProvider& state, const Party& party,
                          std::function<void(const Party&)> onAdjusted) {
  if (!state.canAccess(QStringLiteral("Parties"), QStringLiteral("edit"))) {
    if (page) showMessageBar(page, accessDeniedMessage(QStringLiteral("Adjust Loyalty Points")), MessageKind::Error);
    return;
  }
  QDialog* dialog = dialogOver(page, QStringLiteral("loyalty:adjust"), QStringLiteral("Adjust Points Balance"));
  auto* column = new QVBoxLayout(dialog);
  auto* title = new QLabel(QStringLiteral("Adjust Points Balance"));
  theme::setRole(title, "heading");
  column->addWidget(title);
  auto* who = new QLabel(QStringLiteral("Customer: ") + party.name + QStringLiteral(" (Current: ") +
                         fixedDecimals(party.loyaltyPoints, 0) + QStringLiteral(" pts)"));
  who->setObjectName(QStringLiteral("loyalty:customer"));
  // Plain text makes a customer name containing markup appear exactly as it was entered.
  who->setTextFormat(Qt::PlainText);
  theme::setRole(who, "muted");
  column->addWidget(who);
  auto* directions = new QHBoxLayout;
  auto* add = new QPushButton(QStringLiteral("+ Add Points"));
  add->setObjectName(QStringLiteral("loyalty:add"));
  auto* deduct = new QPushButton(QStringLiteral("- Deduct Points"));
  deduct->setObjectName(QStringLiteral("loyalty:deduct"));
  // Both buttons can be checked, but nothing groups them: the two click handlers keep exactly one
  // of them checked.
  for (QPushButton* b : {add, deduct}) b->setCheckable(true);
  add->setChecked(true);
  directions->addWidget(add, 1);
  directions->addWidget(deduct, 1);
  column->addLayout(directions);
  column->addWidget(caption(QStringLiteral("Points Amount *")));
  QLineEdit* amount = framedField(column, QString(), QStringLiteral("Points"), QStringLiteral("e.g. 50"),
                                  QStringLiteral("loyalty:points"), QString());
  watchNumberField(amount);
  column->addWidget(caption(QStringLiteral("Reason / Note")));
  QLineEdit* note = framedField(column, QString(), QString(), QStringLiteral("e.g. Festival bonus / Correction"),
                                QStringLiteral("loyalty:note"), QString());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  cancel->setObjectName(QStringLiteral("loyalty:cancel"));
  auto* confirm = new QPushButton(QStringLiteral("Confirm"));
  confirm->setObjectName(QStringLiteral("loyalty:confirm"));
  buttons->addWidget(cancel);
  buttons->addWidget(confirm);
  column->addLayout(buttons);

  // Colours both direction buttons and the confirm button from the checked state of add alone. It
  // must therefore run after a handler has set the buttons, and once before opening for the
  // initial choice.
  auto paint = [add, deduct, confirm] {
    const bool adding = add->isChecked();
    const QColor on = adding ? theme::kSuccess : theme::kDanger;
    auto style = [](QPushButton* b, bool selected, const QColor& c) {
      b->setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %2;"
                                                 " border-radius: 8px; padding: 8px; font-weight: 700; }")
                                      .arg(theme::tint(c, 0.12).name(), c.name())
                                : QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %2;"
                                                 " border-radius: 8px; padding: 8px; }")
                                      .arg(theme::kMutedText.name(), theme::kBorder.name()));
    };
    style(add, adding, theme::kSuccess);
    style(deduct, !adding, theme::kDanger);
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                          " padding: 6px 16px; font-weight: 700; }")
                               .arg(on.name()));
  };
  QObject::connect(add, &QPushButton::clicked, dialog, [add, deduct, paint] {
    // A click on a checkable button toggles it, so pressing the selected direction again would
    // clear it. Setting both states outright leaves one direction chosen after each click.
    add->setChecked(true);
    deduct->setChecked(false);
    paint();
  });
  QObject::connect(deduct, &QPushButton::clicked, dialog, [add, deduct, paint] {
    deduct->setChecked(true);
    add->setChecked(false);
    paint();
  });
  paint();
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QPointer<QWidget> anchor(page);
  auto busy = std::make_shared<bool>(false);
  // The id and name are copied because the party reference may no longer be valid when the user
  // confirms.
  const qint64 id = party.id.value_or(0);
  const QString name = party.name;
  QObject::connect(confirm, &QPushButton::clicked, dialog, [=, &state] {
    if (*busy) return;
    // Only the deduct button is asked for the direction, since the two buttons are kept opposite.
    const std::optional<double> points = adjustmentPoints(amount->text(), deduct->isChecked());
    if (!points) {
      showMessageBar(dialog, QStringLiteral("Please enter valid points amount."), MessageKind::Error);
      return;
    }
    *busy = true;
    // This write reports failure by an exception, unlike the rules dialog's boolean. The catch
    // block must clear the busy flag, or confirm would stay dead for the rest of the dialog's
    // life.
    try {
      state.adjustPartyLoyaltyPoints(id, note->text().trimmed(), *points);
    } catch (const std::exception& error) {
      *busy = false;
      debugLog(QStringLiteral("Loyalty adjustment failed: "), error);
      showMessageBar(dialog, QStringLiteral("Could not adjust the points: ") + QString::fromUtf8(error.what()),
                     MessageKind::Error);
      return;
    }
    *busy = false;
    // Starts with a party holding just the id and name, so the callback still gets something
    // usable if the list has no match. A match replaces it whole, and the list is read after the
    // write so that it can carry the new balance.
    Party updated;
    updated.id = id;
    updated.name = name;
    for (const Party& p : state.parties())
      if (p.id == id) updated = p;
    dialog->accept();
    if (anchor) showMessageBar(anchor, QStringLiteral("Points updated for ") + name + QLatin1Char('!'), MessageKind::Success);
    if (onAdjusted) onAdjusted(updated);
  });
  dialog->resize(420, dialog->sizeHint().height());
  dialog->open();
}

}  // namespace zelk::loyalty
