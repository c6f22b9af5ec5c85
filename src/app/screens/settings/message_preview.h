#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zelk {

// The twelve document kinds a message can go out for, in page order.
const QStringList& messageKinds();

// The outline and the sample of the message for one document kind, as the message page
// shows them. The texts in braces and brackets stand as they are: nothing is filled in.
struct MessagePreview {
  QStringList heading;  // one or two lines
  QString documentLine;
  QString amountLine;
  std::optional<QString> balanceLine;  // none when the kind has none or balances are off
  QString sampleAmount;
  std::optional<QString> sampleBalance;
};

// A kind none of the twelve names gets the "Sales" lines.
MessagePreview messagePreview(const QString& kind, bool showBalance);
// False for "Delivery Challan" and "Cancelled Invoice": they never show a balance.
bool kindHasBalance(const QString& kind);

}  // namespace zelk
