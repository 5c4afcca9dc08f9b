#pragma once

// A new dispatch note in a logged session, for the tests of its places: fields by name and the
// note's places object.

#include <memory>

#include "dispatch/ULugaresND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/Dataset.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace dispatchtest {

class NotaLugaresTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        nd = std::make_unique<TNotaDespacho>(&main());
        nd->NovaND();
    }
    korv::db::Dataset& cab() { return *nd->Qry_NotaDespacho; }
    void define(const char* campo, const QVariant& valor)
    {
        if (valor.isNull())
            cab().fieldByName(QLatin1String(campo)).clear();
        else
            cab().fieldByName(QLatin1String(campo)).setValue(valor);
    }
    QString texto(const char* campo)
    {
        const korv::db::Field& field = cab().fieldByName(QLatin1String(campo));
        return field.isNull() ? QString() : field.asString();
    }
    TLugaresND& lugares() { return LugaresND(*nd); }
    std::unique_ptr<TNotaDespacho> nd;
};

}  // namespace dispatchtest
