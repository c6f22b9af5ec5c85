#pragma once

#include <QDialog>
#include <QStringList>

namespace zelk {

class SettingsSession;

// The default payment term, "Due on Receipt" … "Net 60 Days". The chosen chip is the
// dialog's own until "Save Terms" stores it; "Cancel" leaves the page and the store as they
// were.
class PaymentTermsDialog : public QDialog {
  Q_OBJECT
 public:
  static const QStringList& terms();

  PaymentTermsDialog(QWidget* parent, SettingsSession& session);

  const QString& chosen() const { return chosen_; }
  void choose(const QString& term);
  void save();

 private:
  void showChosen();

  SettingsSession& session_;
  QString chosen_;
};

}  // namespace zelk
