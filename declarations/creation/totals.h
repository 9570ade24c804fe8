#pragma once
// The totals of a monthly declaration (IBDJMAE): the sums of its five kinds
// of deduction, the prior balance and its compensation mark, and the totals
// rule that turns them into the balance DJMTotal and the amount due
// DJMDepTotal. Whoever stores, changes or deletes a deduction runs one of
// them for the declaration's key.
//
// Every call writes under one row lock and in one transaction: the master
// row is locked first (waiting while another user holds it, without holding
// the database's write lock), then, inside the write transaction, the sums
// are read and the rule computed from the row as it will stand. A failed
// write is rolled back, reported once through the error handler and leaves
// the row as it was, unlocked. A declaration without master row is no
// failure: nothing is written or shown.
//
// Each entry returns false only when a write failed (already reported).

#include "runtime/core/currency.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace zq {
class TableRecordset;
class RowLockSet;
}  // namespace zq

namespace declarations::creation {

// The prior balance of a declaration: the sum of its IBSALDO rows whose mark
// IbSaldoCompensa is 0 (or Null), and the mark of its highest-numbered row
// (0 without rows).
struct PriorBalance {
    zq::Currency amount;
    int16_t mark = 0;
};
PriorBalance priorBalance(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence);

// The sum of one amount over the rows of one declaration in a
// per-declaration table (Null amounts count 0; error 6 when the sum leaves
// the currency range).
zq::Currency declarationSum(const char* table, const char* amountField, const zq::Currency& cuit, int16_t year,
                            int16_t month, int16_t sequence);

// The totals rule applied to a master row in edit mode (it reads and sets
// the edit buffer): DJMTotal and DJMDepTotal from the row's other totals.
void applyTotalsRule(zq::TableRecordset& master);
// The same rule with the determined tax given instead of the row's DJMIDet
// (the settlement's store of a new determined tax).
void applyTotalsRule(zq::TableRecordset& master, const zq::Currency& determined);
// The balance DJMTotal of the rule alone: the determined tax less the seven
// deductions, the prior balance left out when its mark DJMSAntCompe is 1.
zq::Currency balanceOf(const zq::TableRecordset& master, const zq::Currency& determined);

// The shape every totals entry shares: locks the master row of the
// declaration, then in one transaction lets `setSums` set the totals it
// keeps (it may be empty) and applies the totals rule. True when written
// or when there is no master row; false when the write failed (reported).
bool recompute(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
               const std::function<void(zq::TableRecordset&)>& setSums);

// Deduction rows and the totals that sum them, written as one, so that no
// reader and no crash ever finds a total beside rows it does not add up:
//  1. the lock of the declaration's master row is taken (waiting while
//     another user holds it, holding no write lock of the database);
//  2. `lockRows` takes into the same set the locks of the stored rows the
//     write changes or deletes (it may be empty; inserted rows need none);
//  3. in one transaction `write` writes the rows, and for each entry of
//     `setSums` the master row gets those totals and the totals rule.
// Every lock is let go at the end. Any error rolls everything back and
// reaches the caller, who reports it once. A declaration without master
// row has its rows written and no totals. Before all of it each taxpayer
// is held (holdTaxpayer): one deleted meanwhile raises error 1052 and
// nothing is written.
using SetSums = std::function<void(zq::TableRecordset&)>;
struct Declaration {
    zq::Currency cuit;
    int16_t year = 0, month = 0, sequence = 0;
};
// Rows of several declarations: every master row is locked (in key order,
// so that two such writers never wait for each other), then the rows, and
// each master row gets its totals in the one transaction.
void writeWithTotals(std::vector<Declaration> declarations, const std::function<void(zq::RowLockSet&)>& lockRows,
                     const std::function<void()>& write, const std::vector<SetSums>& setSums);
void writeWithTotals(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                     const std::function<void(zq::RowLockSet&)>& lockRows, const std::function<void()>& write,
                     const std::vector<SetSums>& setSums);

// The two halves of writeWithTotals for a writer with a frame of its own
// (an entry form): lockMaster takes the master row's lock into `locks`
// (waiting as above; false, nothing taken, without master row);
// writeTotals, inside the writer's transaction with that lock held, sets
// the totals and applies the rule (nothing without master row; errors are
// raised).
bool lockMaster(zq::RowLockSet& locks, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence);
// What an entry form of a declaration's rows holds before it writes a row
// with the totals: the declaration (holdDeclaration: its taxpayer and its
// key, each still stored) and the master row's lock (lockMaster). A
// taxpayer or declaration deleted meanwhile raises its error
// (declarationkey.h); the caller then writes nothing.
void lockDeclaration(zq::RowLockSet& locks, const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence);
void writeTotals(const zq::Currency& cuit, int16_t year, int16_t month, int16_t sequence,
                 const std::vector<SetSums>& setSums);

// What PTOTALRETPERBAN_MOD keeps: the sums of the retentions, perceptions,
// bank collections, prior balance (with its mark) and relief.
void setAllSums(zq::TableRecordset& master);
// What PTOTALSALDO_MOD keeps: the prior balance and its mark.
void setPriorBalance(zq::TableRecordset& master);
// What PTOTALDESGRAV_MOD keeps: the relief total.
void setRelief(zq::TableRecordset& master);

// A percentage of an amount: rate x amount / 100, the exact quotient at 4
// decimals (half to even), as every percentage of the declarations is taken.
zq::Currency percentOf(const zq::Currency& amount, const zq::Currency& rate);

}  // namespace declarations::creation

namespace PTOTALRETPERBAN_MOD {
// Retentions, perceptions, bank collections, prior balance (with its mark)
// and relief of the declaration, then the totals rule.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
// The same on a master row that the caller has locked (in edit mode) and
// inside a write transaction the caller holds: no lock and no transaction
// of its own. Errors are raised (zq::Error) for the caller to roll back.
void ExecuteLocked(zq::TableRecordset& lockedMaster);
}  // namespace PTOTALRETPERBAN_MOD

namespace PTOTALSALDO_MOD {
// The prior balance and its mark, then the totals rule.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
}  // namespace PTOTALSALDO_MOD

namespace PTOTALDESGRAV_MOD {
// The relief total, then the totals rule.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec);
}  // namespace PTOTALDESGRAV_MOD

namespace PACTTOTAL_MOD {
// The totals rule alone. The three amounts are not read.
bool Execute(zq::Currency& IbCuit, int16_t& DJMAno, int16_t& DJMMes, int16_t& DJMSec,
             const zq::Currency& unused1 = {}, const zq::Currency& unused2 = {}, const zq::Currency& unused3 = {});
}  // namespace PACTTOTAL_MOD
