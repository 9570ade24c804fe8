/*
 * Copies the parallel lists into one AskRequest row per parameter, asks the UI service, and writes
 * the answers back into values only when the user confirms.
 */
#include "runtime/dialogs/zqaskm.h"

#include "runtime/ui/uiservices.h"

namespace zq_askm_mod {

namespace {
// Shorter lists fill the missing entries with defaults: type 2 (text), length 0, kind 0.
int at(const std::vector<int>& v, int i, int missing) { return i < int(v.size()) ? v[size_t(i)] : missing; }
}  // namespace

void AskParameters(int count, const QString& title, const std::vector<int>& types, const std::vector<int>& lengths,
                   const QStringList& labels, QStringList& values, const QStringList& pictures,
                   const std::vector<int>& kinds, bool& cancelled) {
    zq::AskRequest request;
    request.title = title;
    for (int i = 0; i < count; ++i) {
        zq::AskRow row;
        row.type = at(types, i, 2);
        row.length = at(lengths, i, 0);
        // QStringList::value gives an empty string past the end of the list.
        row.label = labels.value(i);
        row.value = values.value(i);
        row.picture = pictures.value(i);
        row.kind = at(kinds, i, 0);
        request.rows.push_back(row);
    }
    auto entered = zq::ui().ask(request);
    cancelled = !entered.has_value();
    if (cancelled) return;
    while (values.size() < count) values.append(QString());
    for (int i = 0; i < count; ++i) values[i] = entered->value(i);
}

}  // namespace zq_askm_mod
