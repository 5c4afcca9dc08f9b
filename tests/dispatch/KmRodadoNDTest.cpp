// The kilometre run of a dispatch note on its values page: the kilometre edit left empty or with
// a distance (which switches the redispatch charge off and locks it), the "Km Rod" button in and
// out of edit, and the kilometres a billing clerk of the payer typed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/UKmRodadoND.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Dataset;

class KmRodadoNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        tela = new TFCadNotaDespacho;
        tela->show();
        tela->IncluirClick();
        tela->PageControlND->setCurrentWidget(tela->TabValores);
    }
    void TearDown() override
    {
        tela->close();
        korv::ui::user::processEvents();
        SessaoTest::TearDown();
    }
    Dataset& cab() { return *tela->Documento().Qry_NotaDespacho; }
    QString texto(const char* campo) { return cab().fieldByName(QLatin1String(campo)).asString(); }
    QWidget* caixaRedespacho() { return tela->CaixasComponente.at(QStringLiteral("REDESPACHO")); }
    void digitaKm(const QString& km)
    {
        korv::ui::user::clearText(tela->DBEdt_V12);
        korv::ui::user::typeText(tela->DBEdt_V12, km);
    }

    TFCadNotaDespacho* tela = nullptr;
};

TEST_F(KmRodadoNDTest, KmDigitadoDesligaORedespachoEVazioGuardaZero)
{
    tela->Documento().Contexto().Travas.redespachoTravado = false;  // a payer without the lock
    cab().fieldByName(QStringLiteral("REDESPACHO_CALC")).setAsString(QStringLiteral("S"));
    cab().fieldByName(QStringLiteral("REDESPACHO_VALOR")).setAsInteger(30);
    digitaKm(QStringLiteral("120"));
    EXPECT_EQ(texto("KMRODADO_VALOR"), QStringLiteral("120"));
    EXPECT_EQ(texto("REDESPACHO_CALC"), QStringLiteral("N"));
    EXPECT_EQ(cab().fieldByName(QStringLiteral("REDESPACHO_VALOR")).asInteger(), 0);
    EXPECT_FALSE(caixaRedespacho()->isEnabled());

    digitaKm(QStringLiteral("0"));
    EXPECT_TRUE(caixaRedespacho()->isEnabled());

    // The payer's redispatch lock keeps the charge locked whatever the kilometres.
    tela->Documento().Contexto().Travas.redespachoTravado = true;
    digitaKm(QStringLiteral("0"));
    EXPECT_FALSE(caixaRedespacho()->isEnabled());

    korv::ui::user::clearText(tela->DBEdt_V12);
    korv::ui::user::processEvents();
    EXPECT_EQ(cab().fieldByName(QStringLiteral("KMRODADO_VALOR")).asInteger(), 0);
    EXPECT_EQ(tela->DBEdt_V12->text().trimmed(), QStringLiteral("0"));
}

TEST_F(KmRodadoNDTest, KmRodDoFaturistaDevolveOKmDigitadoEForaDeEdicaoNadaFaz)
{
    TNotaDespacho& nota = tela->Documento();
    // The edit's key handler found the user bills the payer; the exit keeps the value typed.
    cab().fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(80);
    nota.FaturistaDoPagador = true;
    SaidaKmRodadoND(nota, QStringLiteral("80"));
    EXPECT_EQ(nota.KmInformadoND, 80);
    cab().fieldByName(QStringLiteral("KMRODADO_VALOR")).setAsInteger(3);
    nota.FaturistaDoPagador = true;
    korv::ui::user::click(tela, QStringLiteral("btnKmRodado"));
    EXPECT_EQ(cab().fieldByName(QStringLiteral("KMRODADO_VALOR")).asInteger(), 80);

    nota.CancelaND();
    ASSERT_NE(cab().state(), korv::db::DatasetState::Insert);
    KmRodadoND(nota);  // browse state: nothing happens, nothing breaks
    EXPECT_FALSE(nota.EmEdicao());
}

}  // namespace
