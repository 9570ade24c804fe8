#pragma once
// A form test over a database object of the test's own (`Db`, made fresh
// for each test and dropped after it), with a host form that stays open
// while the test runs, and the widget drivers.

#include "runtime/tempdb/tempdb.h"
#include "tests/support/drivers.h"
#include "tests/support/formtest.h"
#include "tests/support/hostform.h"

#include <memory>

namespace zqtest {

template <typename Db, HostName Host = "WHOST">
class DbFormTest : public FormTest, public Drivers {
protected:
    void SetUp() override {
        FormTest::SetUp();
        db = std::make_unique<Db>();
        openHost<Host>();
    }
    void TearDown() override {
        FormTest::TearDown();
        db.reset();
        zq::TempDb::closeAndDelete();
    }

    std::unique_ptr<Db> db;
};

}  // namespace zqtest
