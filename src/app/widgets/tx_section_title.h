#pragma once

#include <QLabel>

namespace zelk {

// The bold one-line title that opens a section of a settings page.
class TxSectionTitle : public QLabel {
  Q_OBJECT
 public:
  explicit TxSectionTitle(const QString& text, QWidget* parent = nullptr);
};

}  // namespace zelk
