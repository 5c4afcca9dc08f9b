// The invoicing periods as the billing desk keeps them: dates, deadline and situation saved and
// shown again, the clients of a period added one by one or from a text file (refused ids listed
// once), and the history the database writes of both.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "billing/tela/UCadCentroCustoFaturamentoPeriodo.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

const QString kAcme = QStringLiteral("11222333000181");
const QString kFilial = QStringLiteral("11222333000262");
const QString kBanco = QStringLiteral("60123456000170");
const QString kCampineira = QStringLiteral("33987654000100");

class PeriodoFaturamentoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        LimpaRetornoPesquisa(1, 10);
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', "
                                        "'Faturamento', 'Centro de Custo', 'Período de Faturamento', :b, 'S') "
                                        "on conflict do nothing"),
                         {QString::fromLatin1(botao)});
        RecarregaDireitosSessao(&main());
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    TFCadCentroCustoFaturamentoPeriodo& abre()
    {
        tela = qobject_cast<TFCadCentroCustoFaturamentoPeriodo*>(
            AbreFormularioPorNome(QStringLiteral("TFCadCentroCustoFaturamentoPeriodo"), false));
        return *tela;
    }
    // A new period typed and saved with the situation chosen (none when empty); its key.
    int novoPeriodo(const QString& descricao, const QString& situacao)
    {
        user::click(tela->Incluir);
        user::typeText(tela, QStringLiteral("DbEdt_Descricao"), descricao);
        tela->CbSituacao->setCurrentIndex(tela->CbSituacao->findText(situacao));
        user::click(tela->Gravar);
        return tela->Qry->fieldByName(QStringLiteral("ID_CC_PERIODO")).asInteger();
    }
    void reabre(int periodo)
    {
        tela->CbSituacao->setCurrentIndex(-1);
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoPeriodo"), QString::number(periodo));
        user::click(tela->Pesquisar);
    }
    QString flags(int periodo)
    {
        return valor(QStringLiteral("select concat_ws('|', tp_em_faturamento, tp_validacao, tp_finalizado) "
                                    "from dbo.centro_de_custo_faturamento_periodo where id_cc_periodo = :p"),
                     {periodo})
            .toString();
    }
    QString clientes(int periodo)
    {
        return valor(QStringLiteral("select coalesce(string_agg(cd_cnpj_cpf, ',' order by cd_cnpj_cpf), '') "
                                    "from dbo.centro_de_custo_faturamento_periodo_cliente where id_cc_periodo = :p"),
                     {periodo})
            .toString();
    }
    QString recusas(const QString& tipo, int periodo, const QString& cnpjs)
    {
        return valor(QStringLiteral("select dbo.altera_clientes_cc_periodo(:t, :p, string_to_array(:c, '|'))"),
                     {tipo, periodo, cnpjs})
            .toString();
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    QPointer<TFCadCentroCustoFaturamentoPeriodo> tela;
};

// Each situation is saved as its one flag and shown again when the period is reopened; a period
// saved with none chosen is in invoicing (neither in validation nor finished).
TEST_F(PeriodoFaturamentoTest, SituacaoGravadaEhAMostradaAoReabrir)
{
    abre();
    const struct {
        const char* escolhida;
        const char* flags;
        const char* reaberta;
    } casos[] = {
        {"Faturamento", "t|f|f", "Faturamento"},
        {"Validação", "f|t|f", "Validação"},
        {"Finalizado", "f|f|t", "Finalizado"},
        {"", "t|f|f", "Faturamento"},
    };
    for (const auto& caso : casos) {
        const QString escolhida = QString::fromUtf8(caso.escolhida);
        hook.clear();
        const int periodo = novoPeriodo(QStringLiteral("PERÍODO ") + escolhida, escolhida);
        ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
        ASSERT_GT(periodo, 0) << caso.escolhida;
        EXPECT_EQ(flags(periodo), QString::fromLatin1(caso.flags)) << caso.escolhida;
        reabre(periodo);
        EXPECT_EQ(tela->CbSituacao->currentText(), QString::fromUtf8(caso.reaberta)) << caso.escolhida;
    }
}

// A new period shows "Exibe na Fatura" ticked, "Resíduo" and "Inativo" unticked; an end before
// the start is refused and nothing is saved.
TEST_F(PeriodoFaturamentoTest, NovoPeriodoMarcasIniciaisEDatasEmOrdem)
{
    abre();
    user::click(tela->Incluir);
    EXPECT_TRUE(tela->Qry->fieldByName(QStringLiteral("TP_FATURAMENTO")).asBoolean());
    EXPECT_FALSE(tela->Qry->fieldByName(QStringLiteral("TP_RESIDUO")).asBoolean());
    EXPECT_FALSE(tela->Qry->fieldByName(QStringLiteral("INATIVO")).asBoolean());
    user::click(tela->Cancelar);

    EXPECT_THROW(valor(QStringLiteral("select dbo.stored_iae_centro_de_custo_faturamento_periodo('I', null, 'AVESSO', false, "
                                      "'2026-03-31', '2026-03-01', true, false, false, null, false)")),
                 std::exception);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.centro_de_custo_faturamento_periodo where ds_cc_periodo = 'AVESSO'"))
                  .toInt(),
              0);
}

// What the client procedure refuses comes back as text, one line per refused id, and the others
// are done: no period yet, an empty line, a tax id that is no client, one already listed (or
// twice in the same call), one removed that is not listed. Line ends are no part of an id.
TEST_F(PeriodoFaturamentoTest, ClientesRecusadosVoltamNaMensagem)
{
    const int periodo =
        valor(QStringLiteral("select ret_id_cc_periodo from dbo.stored_iae_centro_de_custo_faturamento_periodo("
                             "'I', null, 'MARÇO', false, null, null, true, false, false, null, false)"))
            .toInt();
    const struct {
        const char* tipo;
        int periodo;
        QString cnpjs;
        QString recusa;
        QString depois;
    } casos[] = {
        {"I", 0, kAcme, QStringLiteral("Grave o período antes de incluir ou excluir clientes!"), QString()},
        {"I", periodo, kAcme + QStringLiteral("\r\n|") + kFilial + QStringLiteral("\n||99999999000199|") + kAcme,
         QStringLiteral("CNPJ/CPF não informado.\nCNPJ/CPF 99999999000199 não tem cadastro de cliente.\n"
                        "CNPJ/CPF 11222333000181 já está no período."),
         kAcme + QLatin1Char(',') + kFilial},
        {"I", periodo, kFilial, QStringLiteral("CNPJ/CPF 11222333000262 já está no período."), kAcme + QLatin1Char(',') + kFilial},
        {"E", periodo, kBanco + QLatin1Char('|') + kAcme, QStringLiteral("CNPJ/CPF 60123456000170 não está no período."), kFilial},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(recusas(QString::fromLatin1(caso.tipo), caso.periodo, caso.cnpjs), caso.recusa) << caso.cnpjs.toStdString();
        EXPECT_EQ(clientes(periodo), caso.depois) << caso.cnpjs.toStdString();
    }
    // The one-row procedure the screen's buttons stand for answers the same in @retMsg.
    EXPECT_EQ(valor(QStringLiteral("select retmsg from dbo.stored_iae_centro_de_custo_faturamento_periodo_cliente('I', 0, :c)"),
                    {kAcme})
                  .toString(),
              QStringLiteral("Grave o período antes de incluir ou excluir clientes!"));
}

// The clerk's path: a new period in "Validação" with its dates, saved; a client added through the
// real client lookup; a file of three tax ids imported (one already in, refused once at the end);
// the period found again by its lookup with its situation, clients and history, newest first.
TEST_F(PeriodoFaturamentoTest, PeriodoComClientesImportadosEHistorico)
{
    abre();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Cadastro de Centro de Custo de Faturamento -  Período"));
    user::click(tela->Incluir);
    EXPECT_TRUE(tela->spdmais->isEnabled());
    user::typeText(tela, QStringLiteral("DbEdt_Descricao"), QStringLiteral("abril/2026"));
    user::typeText(tela, QStringLiteral("DbDt_PeriodoIni"), QStringLiteral("01/04/2026"));
    user::typeText(tela, QStringLiteral("DbDt_PeriodoFim"), QStringLiteral("30/04/2026"));
    user::typeText(tela, QStringLiteral("DbDt_Limite"), QStringLiteral("05/05/2026"));
    tela->CbSituacao->setCurrentIndex(tela->CbSituacao->findText(QStringLiteral("Validação")));
    user::click(tela->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    const int periodo = tela->Qry->fieldByName(QStringLiteral("ID_CC_PERIODO")).asInteger();
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('|', ds_cc_periodo, dt_periodo_ini::date, dt_periodo_fim::date, dt_limite::date) "
                                   "from dbo.centro_de_custo_faturamento_periodo where id_cc_periodo = :p"),
                    {periodo})
                  .toString(),
              QStringLiteral("ABRIL/2026|2026-04-01|2026-04-30|2026-05-05"));
    EXPECT_FALSE(tela->spdmais->isEnabled()) << "client buttons follow the editing of the period";

    user::click(tela->Alterar);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kAcme);
    user::click(tela->SB_PesqCnpj);
    EXPECT_EQ(tela->EdtCnpj->text(), kAcme);
    EXPECT_EQ(tela->EdtNome->text(), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    user::click(tela->spdmais);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("cnpjs.txt"));
    QFile saida(arquivo);
    ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
    saida.write((kBanco + QStringLiteral("\r\n") + kAcme + QStringLiteral("\r\n") + kCampineira + QStringLiteral("\r\n")).toLatin1());
    saida.close();
    hook.answerNextFileName(arquivo);
    hook.answerNextMessage(QMessageBox::Ok);
    user::click(tela->btnImportar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("CNPJ/CPF 11222333000181 já está no período.")});
    user::click(tela->Cancelar);

    reabre(periodo);
    EXPECT_EQ(tela->CbSituacao->currentText(), QStringLiteral("Validação"));
    QStringList nomes;
    for (tela->QryCliente->first(); !tela->QryCliente->eof(); tela->QryCliente->next())
        nomes << tela->QryCliente->fieldByName(QStringLiteral("NOME")).asString();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"), QStringLiteral("BANCO DEMONSTRACAO S.A."),
                                  QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA")}));
    QStringList historico;
    for (tela->QryHistorico->first(); !tela->QryHistorico->eof(); tela->QryHistorico->next())
        historico << tela->QryHistorico->fieldByName(QStringLiteral("DS_COMENTARIOS")).asString() + QLatin1Char('/')
                         + tela->QryHistorico->fieldByName(QStringLiteral("USUARIO")).asString();
    EXPECT_EQ(historico, (QStringList{QStringLiteral("Cliente(s) incluído(s): 33987654000100, 60123456000170/OPERADOR"),
                                      QStringLiteral("Cliente(s) incluído(s): 11222333000181/OPERADOR"),
                                      QStringLiteral("Período \"ABRIL/2026\" incluído./OPERADOR")}));

    // A change is logged with what it altered.
    user::click(tela->Alterar);
    tela->CbSituacao->setCurrentIndex(tela->CbSituacao->findText(QStringLiteral("Finalizado")));
    user::click(tela->Gravar);
    EXPECT_EQ(valor(QStringLiteral("select ds_comentarios from dbo.centro_de_custo_faturamento_periodo_log "
                                   "where id_cc_periodo = :p order by id_cc_periodo_log desc limit 1"),
                    {periodo})
                  .toString(),
              QStringLiteral("Alterado: Validação: \"Sim\" para \"Não\"; Finalizado: \"Não\" para \"Sim\""));
}

}  // namespace
