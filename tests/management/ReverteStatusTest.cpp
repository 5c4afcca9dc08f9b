// The status revert: one step back per kind as the rule table says, refusals in the answer, the
// right checked by the database, and the screen's kind, lookup and prefix list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "management/telas/UReverteStatus.h"
#include "tests/management/GestaoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using namespace gestaotest;

class ReverteStatusTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        direitoMenu(S("S"));
        runScript(S("delete from dbo.reverte_status_log;"
                    "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status) "
                    "values (1, 7201, 'SAO', '2026-01-05', 'E'), (1, 7202, 'SAO', '2026-01-05', 'C') "
                    "on conflict (cod_grupoempresa, numero_nd) do update set status = excluded.status;"
                    "insert into dbo.coleta (cod_grupoempresa, numero_coleta, status) values (1, 7201, 'E') "
                    "on conflict (cod_grupoempresa, numero_coleta) do update set status = excluded.status;"
                    "insert into dbo.awb (awb, sig_transportadora, status) values ('77700011', 'CAN', 'E') "
                    "on conflict (sig_transportadora, awb) do update set status = excluded.status;"));
    }
    void direitoMenu(const QString& valor)
    {
        adminExecute(S("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Operação', "
                       "'Reverter Status', :v) on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, "
                       "desc_nivel3) do update set enabled_menu = excluded.enabled_menu"),
                     {valor});
    }
    QString reverte(int tipo, const QString& grupo, const QString& numero)
    {
        return valor(S("select retmsg from dbo.stored_reverte_status(:t, :g, :n, '', '', '')"), {tipo, grupo, numero})
            .toString();
    }
};

TEST_F(ReverteStatusTest, UmPassoAtrasPorTipo)
{
    struct Caso {
        int tipo;
        const char* grupo;
        const char* numero;
        const char* resposta;  // empty: reverted
        const char* statusDepois;
        const char* sqlStatus;
    };
    const std::vector<Caso> casos = {
        {0, "sao", "7201", "", "P", "select status from dbo.nota_despacho where numero_nd = 7201"},
        {0, "SAO", "7201", "não pode ser revertido", "P", "select status from dbo.nota_despacho where numero_nd = 7201"},
        {0, "SAO", "7202", "cancelada não pode ser revertida", "C",
         "select status from dbo.nota_despacho where numero_nd = 7202"},
        {1, "SAO", "7201", "", "L", "select status from dbo.coleta where numero_coleta = 7201"},
        {2, "CAN", "77700011", "", "L", "select status from dbo.awb where awb = '77700011'"},
        {0, "SAO", "999999", "Documento não encontrado.", nullptr, nullptr},
        {0, "XYZ", "7201", "Grupo XYZ não cadastrado.", nullptr, nullptr},
        {7, "SAO", "1", "Pedido - VEV", nullptr, nullptr},
        {10, "SAO", "1", "FOPAG", nullptr, nullptr},
        {3, "SAO", "1", "Nota Fiscal", nullptr, nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.tipo) + " " + caso.numero);
        const QString resposta = reverte(caso.tipo, S(caso.grupo), S(caso.numero));
        if (*caso.resposta == '\0')
            EXPECT_EQ(resposta, "");
        else
            EXPECT_TRUE(resposta.contains(S(caso.resposta))) << resposta.toStdString();
        if (caso.sqlStatus)
            EXPECT_EQ(valor(S(caso.sqlStatus)).toString(), S(caso.statusDepois));
    }
    EXPECT_EQ(valor(S("select string_agg(tipo || ':' || status_de || '>' || status_para || ':' || usuario, ',' "
                      "order by id) from dbo.reverte_status_log"))
                  .toString(),
              S("0:E>P:OPERADOR,1:E>L:OPERADOR,2:E>L:OPERADOR"));
}

TEST_F(ReverteStatusTest, SemDireitoNoMenuRecusado)
{
    direitoMenu(S("N"));
    EXPECT_THROW(reverte(0, S("SAO"), S("7201")), std::exception);
    EXPECT_EQ(valor(S("select status from dbo.nota_despacho where numero_nd = 7201")).toString(), "E");
}

// Liberar without a kind calls nothing; the prefix list shows for "Pedido - VEV" only and
// follows the group typed (a stale list sent another group's prefix).
TEST_F(ReverteStatusTest, TelaTipoEPrefixos)
{
    adminExecute(S("insert into dbo.prefixo (id_prefixo, cd_prefixo, cod_grupoempresa) values "
                   "(17, 'PSAO', 1), (18, 'PBHZ', 2) on conflict do nothing"));
    auto& tela = abre<TFReverteStatus>(S("TFReverteStatus"));
    EXPECT_EQ(tela.windowTitle(), S("Reverter"));
    EXPECT_FALSE(tela.cbPrefixo->isVisible());
    user::click(tela.Executar);
    EXPECT_EQ(msgs(), "Informe o tipo de documento!");

    tela.CbTpDoc->setCurrentIndex(7);
    EXPECT_TRUE(tela.cbPrefixo->isVisible());
    user::typeText(tela.Edt_Grupo, S("sao"));
    EXPECT_TRUE(tela.cbPrefixo->findText(S("PSAO")) >= 0);
    user::clearText(tela.Edt_Grupo);
    user::typeText(tela.Edt_Grupo, S("BHZ"));
    EXPECT_EQ(tela.cbPrefixo->findText(S("PSAO")), -1) << "the list follows the group";
    EXPECT_TRUE(tela.cbPrefixo->findText(S("PBHZ")) >= 0);

    hook.clear();
    user::typeText(tela.EdtLoc, S("123"));
    user::click(tela.Executar);
    EXPECT_TRUE(msgs().find("Pedido - VEV") != std::string::npos) << msgs();

    tela.CbTpDoc->setCurrentIndex(0);
    EXPECT_FALSE(tela.cbPrefixo->isVisible());
    hook.clear();
    user::clearText(tela.Edt_Grupo);
    user::typeText(tela.Edt_Grupo, S("SAO"));
    user::clearText(tela.EdtLoc);
    user::typeText(tela.EdtLoc, S("7201"));
    user::click(tela.Executar);
    EXPECT_EQ(msgs(), "Status Revertido com Sucesso!");
    adminExecute(S("delete from dbo.prefixo where id_prefixo in (17, 18)"));
}

}  // namespace
