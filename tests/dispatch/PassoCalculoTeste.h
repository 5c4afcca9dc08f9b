#pragma once

// A new dispatch note in a logged session, for the tests of the calculation's steps. The steps
// run inside the calculation run, where what they write is a result, not a change of a pricing
// input that marks the note not calculated: the fixture holds the rules suspended, as the run
// does.

#include <memory>

#include "dispatch/UNotaDespacho.h"
#include "platform/db/Dataset.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace dispatchtest {

// A decimal written as SQL text ("12.5").
inline korv::db::Currency decimal(const char* texto)
{
    return *korv::db::Currency::fromSqlText(texto);
}

class PassoCalculoNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        nd = std::make_unique<TNotaDespacho>(&main());
        nd->NovaND();
        calculando = std::make_unique<TNotaDespacho::RegrasSuspensas>(*nd);
    }
    korv::db::Dataset& cab() { return *nd->Qry_NotaDespacho; }
    void define(const char* campo, const QVariant& valor) { cab().fieldByName(QLatin1String(campo)).setValue(valor); }
    korv::db::Currency moeda(const char* campo) { return cab().fieldByName(QLatin1String(campo)).asCurrency(); }

    std::unique_ptr<TNotaDespacho> nd;
    std::unique_ptr<TNotaDespacho::RegrasSuspensas> calculando;
};

}  // namespace dispatchtest
