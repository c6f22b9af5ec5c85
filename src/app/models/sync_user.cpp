/*
 * Decides what a team user may do and converts users to and from stored rows. Each role maps to a
 * default grid of modules and actions, written as short cell strings and expanded through
 * allActions; a user's own grid, when present, replaces that default as a whole. canAccess lets
 * admins through, then looks the module up in the grid in force, then falls back to its "All
 * Transactions" row. Grids are stored as JSON text, which toMap writes and fromMap decodes.
 */
#include "models/sync_user.h"

#include "models/date_format.h"
#include "models/map_reader.h"

#include <utility>

using namespace map_read;

namespace {

// One cell per module: the allowed actions as letters of "VCESD", a dot where refused.
struct GridRow {
  const char* module;
  const char* cells;
};

// Position decides, not the letter: cell i belongs to allActions()[i], and anything but a dot
// allows it. "V.E.." gives view and edit, and refuses create, share and delete. The string must
// hold at least one character per action.
ActionPermissions actionsFromCells(const char* cells) {
  ActionPermissions actions;
  const QStringList& names = SyncUser::allActions();
  for (int i = 0; i < names.size(); ++i) actions[names[i]] = cells[i] != '.';
  return actions;
}

// Modules left out of the rows get no key at all, which canAccess treats differently from a row of
// dots: a missing module may still be answered by "All Transactions", a refused one is not.
PermissionMap gridFromRows(std::initializer_list<GridRow> rows) {
  PermissionMap map;
  for (const GridRow& row : rows) map[QString::fromUtf8(row.module)] = actionsFromCells(row.cells);
  return map;
}

PermissionMap uniformGrid(const char* cells) {
  PermissionMap map;
  for (const QString& module : SyncUser::allModules()) map[module] = actionsFromCells(cells);
  return map;
}

// Blanks inside the name stay, which is why isAccountant lists both "ca/accountant" and "ca /
// accountant".
QString roleKey(const QString& role) { return role.trimmed().toLower(); }

bool isRole(const QString& key, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (key == QLatin1String(name)) return true;
  return false;
}

bool isStockKeeper(const QString& key) { return isRole(key, {"stock keeper", "stock manager"}); }
bool isAccountant(const QString& key) { return isRole(key, {"ca/accountant", "ca / accountant", "accountant", "ca"}); }

QString dashesAsBlanks(const QString& text) {
  QString copy = text;
  return copy.replace(QLatin1Char('-'), QLatin1Char(' ')).toLower();
}

bool actionValue(const ActionPermissions& actions, const QString& action) {
  const bool* allowed = actions.find(action);
  return allowed && *allowed;
}

}  // namespace

const QStringList& SyncUser::allModules() {
  static const QStringList modules{
      QStringLiteral("Sale"),           QStringLiteral("Purchase"),        QStringLiteral("Payment In"),
      QStringLiteral("Payment Out"),    QStringLiteral("Sale Order"),      QStringLiteral("Purchase Order"),
      QStringLiteral("Estimate"),       QStringLiteral("Delivery Challan"), QStringLiteral("Credit Note"),
      QStringLiteral("Debit Note"),     QStringLiteral("Stock Transfer"),  QStringLiteral("Expenses"),
      QStringLiteral("Parties"),        QStringLiteral("Items"),           QStringLiteral("Godown"),
      QStringLiteral("Cash & Bank"),    QStringLiteral("Reports"),         QStringLiteral("Settings"),
      QStringLiteral("Sync Settings"),  QStringLiteral("All Transactions")};
  return modules;
}

// The order gives the cell strings their columns, so moving or inserting an action means rewriting
// each cell string.
const QStringList& SyncUser::allActions() {
  static const QStringList actions{QStringLiteral("view"), QStringLiteral("create"), QStringLiteral("edit"),
                                   QStringLiteral("share"), QStringLiteral("delete")};
  return actions;
}

PermissionMap SyncUser::defaultPermissionsForRole(const QString& role) {
  const QString key = roleKey(role);
  if (isRole(key, {"admin", "owner"})) return uniformGrid("VCESD");
  if (key == QLatin1String("secondary admin")) {
    PermissionMap map = uniformGrid("VCESD");
    // The key exists already, so this replaces its row in place: view and edit remain, while
    // create, share and delete go.
    map[QStringLiteral("Settings")] = actionsFromCells("V.E..");
    return map;
  }
  // Stock Transfer, Sync Settings and All Transactions have no row here, so canAccess refuses
  // them: without an All Transactions row there is nothing to fall back on.
  if (key == QLatin1String("salesman"))
    return gridFromRows({{"Sale", "VCES."},           {"Purchase", "....."},       {"Payment In", "VCES."},
                         {"Payment Out", "....."},    {"Sale Order", "VCES."},     {"Purchase Order", "....."},
                         {"Estimate", "VCES."},       {"Delivery Challan", "VCES."}, {"Credit Note", "VCES."},
                         {"Debit Note", "....."},     {"Expenses", "VCES."},       {"Parties", "VCES."},
                         {"Items", "V..S."},          {"Godown", "....."},         {"Cash & Bank", "....."},
                         {"Reports", "....."},        {"Settings", "....."}});
  if (key == QLatin1String("biller"))
    return gridFromRows({{"Sale", "VCES."},           {"Purchase", "....."},       {"Payment In", "VCES."},
                         {"Payment Out", "....."},    {"Sale Order", "....."},     {"Purchase Order", "....."},
                         {"Estimate", "VC.S."},       {"Delivery Challan", "....."}, {"Credit Note", "VC.S."},
                         {"Debit Note", "....."},     {"Expenses", "....."},       {"Parties", "VC.S."},
                         {"Items", "V..S."},          {"Godown", "....."},         {"Cash & Bank", "....."},
                         {"Reports", "....."},        {"Settings", "....."}});
  // Differs from the salesman grid in Items alone, where this role may also create and edit.
  if (isRole(key, {"biller and salesman", "biller & salesman"}))
    return gridFromRows({{"Sale", "VCES."},           {"Purchase", "....."},       {"Payment In", "VCES."},
                         {"Payment Out", "....."},    {"Sale Order", "VCES."},     {"Purchase Order", "....."},
                         {"Estimate", "VCES."},       {"Delivery Challan", "VCES."}, {"Credit Note", "VCES."},
                         {"Debit Note", "....."},     {"Expenses", "VCES."},       {"Parties", "VCES."},
                         {"Items", "VCES."},          {"Godown", "....."},         {"Cash & Bank", "....."},
                         {"Reports", "....."},        {"Settings", "....."}});
  // Payment-Out is the spelling modulesForRole lists, Payment Out the one in allModules. canAccess
  // treats them as equal and stops at the first, so the two rows must carry the same cells.
  if (isStockKeeper(key))
    return gridFromRows({{"Purchase", "VC..."},       {"Payment-Out", "VC..."},    {"Payment Out", "VC..."},
                         {"Purchase Order", "VC..."}, {"Debit Note", "VC..."},     {"Stock Transfer", "VC.S."},
                         {"Items", "VCES."},          {"Godown", "VCES."},         {"Reports", "V..S."},
                         {"Settings", "....."}});
  // The All Transactions row also answers for modules without a row, so an "Estimate" can be
  // viewed and shared but not created.
  if (isAccountant(key))
    return gridFromRows({{"All Transactions", "V..S."}, {"Settings", "....."},   {"Sync Settings", "....."},
                         {"Reports", "VCESD"},          {"Stock Transfer", "V..S."}, {"Sale", "V..S."},
                         {"Purchase", "V..S."},         {"Payment In", "V..S."}, {"Payment Out", "V..S."},
                         {"Expenses", "V..S."},         {"Parties", "V..S."},    {"Items", "V..S."},
                         {"Cash & Bank", "V..S."}});
  // An unrecognised role may view and share in each module, Settings included.
  return uniformGrid("V..S.");
}

QStringList SyncUser::modulesForRole(const QString& role) {
  const QString key = roleKey(role);
  if (isAccountant(key))
    return {QStringLiteral("All Transactions"), QStringLiteral("Settings"), QStringLiteral("Sync Settings"),
            QStringLiteral("Reports"), QStringLiteral("Stock Transfer")};
  if (isStockKeeper(key))
    return {QStringLiteral("Purchase"), QStringLiteral("Payment-Out"), QStringLiteral("Purchase Order"),
            QStringLiteral("Debit Note"), QStringLiteral("Stock Transfer")};
  if (key == QLatin1String("biller"))
    return {QStringLiteral("Sale"),    QStringLiteral("Payment In"), QStringLiteral("Estimate"),
            QStringLiteral("Credit Note"), QStringLiteral("Parties"), QStringLiteral("Items"),
            QStringLiteral("Reports"), QStringLiteral("Settings")};
  if (key == QLatin1String("salesman"))
    return {QStringLiteral("Sale"),        QStringLiteral("Payment In"),       QStringLiteral("Sale Order"),
            QStringLiteral("Estimate"),    QStringLiteral("Delivery Challan"), QStringLiteral("Credit Note"),
            QStringLiteral("Parties"),     QStringLiteral("Items"),            QStringLiteral("Reports"),
            QStringLiteral("Settings")};
  // Admins, "biller and salesman" and unrecognised roles have no branch of their own and get this
  // list.
  return {QStringLiteral("All Transactions"), QStringLiteral("Sale"),     QStringLiteral("Purchase"),
          QStringLiteral("Payment In"),       QStringLiteral("Payment Out"), QStringLiteral("Stock Transfer"),
          QStringLiteral("Items"),            QStringLiteral("Parties"),  QStringLiteral("Expenses"),
          QStringLiteral("Reports"),          QStringLiteral("Settings"), QStringLiteral("Sync Settings")};
}

bool SyncUser::isCellWarning(const QString& role, const QString& module, const QString& action) {
  if (!isStockKeeper(roleKey(role))) return false;
  const QString a = action.toLower();
  if (a == QLatin1String("edit"))
    return module == QLatin1String("Purchase") || module == QLatin1String("Payment-Out") ||
           module == QLatin1String("Purchase Order") || module == QLatin1String("Debit Note");
  return a == QLatin1String("view") && module == QLatin1String("Stock Transfer");
}

bool SyncUser::isCellNA(const QString& module, const QString& action) {
  return module == QLatin1String("Stock Transfer") && action.toLower() == QLatin1String("edit");
}

bool SyncUser::isAdmin() const { return isRole(roleKey(role), {"admin", "owner"}); }

bool SyncUser::canAccess(const QString& module, const QString& action) const {
  // Admins pass before any grid is read, so a stored grid cannot restrict them.
  if (isAdmin()) return true;
  const QString wanted = action.toLower();
  // defaults lives in this scope so that grid can refer to it; a user's own grid is read without
  // being copied.
  PermissionMap defaults;
  if (!permissions) defaults = defaultPermissionsForRole(role);
  const PermissionMap& grid = permissions ? *permissions : defaults;
  const QString moduleLower = module.toLower();
  const QString moduleBlanks = dashesAsBlanks(module);
  for (const auto& [key, actions] : grid) {
    // The first matching key settles the answer, even when it refuses. "Payment Out" matches
    // "Payment-Out", since both become "payment out".
    if (key.toLower() == moduleLower || dashesAsBlanks(key) == moduleBlanks) return actionValue(actions, wanted);
  }
  if (const ActionPermissions* all = grid.find(QStringLiteral("All Transactions"))) {
    // Both settings modules need a row of their own; general access to transactions does not open
    // them.
    if (moduleLower == QLatin1String("settings") || moduleLower == QLatin1String("sync settings")) return false;
    return actionValue(*all, wanted);
  }
  return false;
}

std::optional<PermissionMap> SyncUser::permissionsFromJson(const RowMap& value, bool onlyTrue) {
  RowMap parsed;
  if (value.is_string()) {
    // The false argument turns off exceptions, so malformed text comes back as a discarded value
    // and reads as no grid.
    parsed = RowMap::parse(value.get<std::string>(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
  } else {
    parsed = value;
  }
  if (!parsed.is_object()) return std::nullopt;
  // An empty object yields an empty grid, not none, and canAccess then refuses a non-admin
  // everything.
  PermissionMap map;
  for (const auto& [module, actions] : parsed.items()) {
    // One malformed module rejects the whole grid, not just its row.
    if (!actions.is_object()) return std::nullopt;
    // Creating the row first keeps a module whose object is empty; its actions are then refused,
    // without the All Transactions fallback.
    ActionPermissions& row = map[QString::fromStdString(module)];
    for (const auto& [action, allowed] : actions.items()) {
      const bool isTrue = allowed.is_boolean() && allowed.get<bool>();
      // 1 and 1.0 count as allowed; 2 and the text "1" do not. The type test must come before get,
      // which throws on a mismatched type.
      const bool isOne = !onlyTrue && allowed.is_number() && allowed.get<double>() == 1;
      row[QString::fromStdString(action)] = isTrue || isOne;
    }
  }
  return map;
}

RowMap SyncUser::permissionsToJson(const PermissionMap& permissions) {
  RowMap json = RowMap::object();
  for (const auto& [module, actions] : permissions) {
    RowMap row = RowMap::object();
    for (const auto& [action, allowed] : actions) row[action.toStdString()] = allowed;
    json[module.toStdString()] = std::move(row);
  }
  return json;
}

SyncUser SyncUser::fromMap(const RowMap& map) {
  SyncUser u;
  u.id = truncatedNumber(map, "id");
  u.name = textForm(map, "name").value_or(QString());
  u.phone = textForm(map, "phone").value_or(QString());
  u.email = textForm(map, "email");
  u.status = textForm(map, "status").value_or(QStringLiteral("Joined"));
  u.role = textForm(map, "role").value_or(QStringLiteral("Salesman"));
  u.createdAt = textForm(map, "createdAt").value_or(nowIsoText());
  const auto it = map.find("permissions");
  if (it != map.end() && !it->is_null()) u.permissions = permissionsFromJson(*it);
  return u;
}

RowMap SyncUser::toMap() const {
  RowMap m = RowMap::object();
  m["id"] = value(id);
  m["name"] = value(name);
  m["phone"] = value(phone);
  m["email"] = value(email);
  m["status"] = value(status);
  m["role"] = value(role);
  m["createdAt"] = value(createdAt);
  // dump turns the grid into a single text value, the string form that permissionsFromJson parses.
  // The RowMap casts give both branches of the conditional one type.
  m["permissions"] = permissions ? RowMap(permissionsToJson(*permissions).dump()) : RowMap(nullptr);
  return m;
}

SyncUser SyncUser::copyWith(const Changes& c) const {
  SyncUser u = *this;
  u.name = keepOr(c.name, name);
  u.phone = keepOr(c.phone, phone);
  u.email = c.email.applyTo(email);
  u.status = keepOr(c.status, status);
  // A new role alone leaves a user's own grid in force; the role's defaults apply once permissions
  // is cleared too.
  u.role = keepOr(c.role, role);
  u.permissions = c.permissions.applyTo(permissions);
  return u;
}
