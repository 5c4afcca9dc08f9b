// Fixed billing values of the invoicing cost centres: a model of client, service and locality
// with its validities ("Fixo" or "Mínimo") kept on its screen, both logs, and the rule the
// invoice classification reads from them on an issue date.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "billing/tela/UCadCentroCustoFaturamentoValorFixo.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Dataset.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Checks the fixed values first by direct SQL calls and then through the screen. SetUp creates one
// service and one locality and keeps their keys in servico and local; modelo joins them to a
// client, and vigencia adds or removes dated values under the model key it returns. The tests then
// read back either the value in force on a date, through regra, or the list kept, through
// vigencias. A model therefore has to exist before its validities, and only the screen test uses
// tela.
const QString kAcme = QStringLiteral("11222333000181");
// Shares the first eight digits, 11222333, with kAcme and differs in the branch number, 0002
// against 0001. The fallback from branch to root rests on that.
const QString kFilial = QStringLiteral("11222333000262");

// The service and locality are inserted anew for each test, so the models a test creates hang on
// keys of its own.
class ValorFixoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        LimpaRetornoPesquisa(1, 10);
        // The rights sit under 'Valores Fixos' and are reloaded after the loop, so that the screen
        // finds its three buttons granted.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', "
                                        "'Faturamento', 'Centro de Custo', 'Valores Fixos', :b, 'S') on conflict do nothing"),
                         {QString::fromLatin1(botao)});
        RecarregaDireitosSessao(&main());
        // The key is generated by the database; "returning" hands it back in the same statement,
        // with no second lookup by description.
        servico = valor(QStringLiteral("insert into dbo.centro_de_custo_servico (ds_cc_servico) values ('ARMAZENAGEM FIXA') "
                                       "returning id_cc_servico"))
                      .toInt();
        local = valor(QStringLiteral("insert into dbo.centro_de_custo_localidade (ds_cc_loc) values ('CAJAMAR') returning id_cc_loc"))
                    .toInt();
    }
    // The tests that work by SQL alone never fill tela, so there is nothing to close for them.
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Inserts a model ('I', with a null key) and returns the key it was given. A refusal arrives
    // as an exception, unlike in vigencia, which returns the refusal as text; a second call for
    // the same client in one test is therefore refused with a throw.
    int modelo(const QString& cnpj)
    {
        return valor(QStringLiteral("select retid_cc_valor_fixo from dbo.stored_iae_centro_custo_faturamento_valor_fixo("
                                    "'I', null, :c, :s, :l, null)"),
                     {cnpj, servico, local})
            .toInt();
    }
    // Inserts ('I') or removes ('E') a validity and returns the refusal text, or an empty string
    // when it was accepted. Date and value travel as text and are cast in the query, so they are
    // written as "2026-01-01" and "500", not in the screen's format.
    QString vigencia(const char* tipo, int m, const char* data, const char* valorFixo, const char* tipoFixo)
    {
        return valor(QStringLiteral("select coalesce(retmsg, '') from dbo.stored_iae_centro_custo_faturamento_valor_fixo_vigencia("
                                    ":t, :m, cast(:d as timestamp), cast(:v as numeric), :f)"),
                     {QString::fromLatin1(tipo), m, QString::fromLatin1(data), QString::fromLatin1(valorFixo),
                      QString::fromLatin1(tipoFixo)})
            .toString();
    }
    // Gives type and value in one string, such as "S 500.00", or "-" when the function yields no
    // row: the inner select is then null and coalesce replaces it. More than one row would make
    // that select fail. The issue date is written DD/MM/YYYY here, unlike in vigencia.
    QString regra(const QString& cnpj, const char* emissao)
    {
        return valor(QStringLiteral("select coalesce((select tp_fixo || ' ' || vl_fixo::numeric(10,2) "
                                    "from dbo.getccfatservicovalorfixo(:c, :s, :l, :d)), '-')"),
                     {cnpj, servico, local, QString::fromLatin1(emissao)})
            .toString();
    }
    // Lists what the model keeps in date order, joined by commas without spaces, for example
    // "01/01/2026 S 500.00"; a model with no validity gives an empty string. The fixed order and
    // format let a test compare the whole list at once.
    QString vigencias(int m)
    {
        return valor(QStringLiteral("select coalesce(string_agg(to_char(dt_vigencia, 'DD/MM/YYYY') || ' ' || tp_fixo || ' ' "
                                    "|| vl_fixo::numeric(10,2), ',' order by dt_vigencia), '') "
                                    "from dbo.centro_custo_faturamento_valor_fixo_vigencia where id_cc_valor_fixo = :m"),
                     {m})
            .toString();
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    int servico = 0;
    int local = 0;
    // Becomes null by itself when the form is destroyed, so TearDown can test it after the screen
    // has gone.
    QPointer<TFCadCentroCustoFaturamentoValorFixo> tela;
};

// The rule of an issue date: the model of the client's own tax id, else one of its root; of it,
// the latest validity not after the date (none before the first).
TEST_F(ValorFixoTest, RegraPelaVigenciaMaisRecenteAteAEmissao)
{
    // At this point the branch has no model, which is why its case in the table below must read
    // the value of the root.
    const int raiz = modelo(kAcme);
    ASSERT_EQ(vigencia("I", raiz, "2026-01-01", "500", "S"), "");
    ASSERT_EQ(vigencia("I", raiz, "2026-03-01", "800", "M"), "");
    // The dates stand on both sides of each limit: 31/12/2025 finds nothing, 01/01/2026 already
    // gives 500, 28/02/2026 still does, and 01/03/2026 gives 800. A validity thus counts from its
    // own day.
    const struct {
        const QString& cnpj;
        const char* emissao;
        const char* esperada;
    } antes[] = {
        {kAcme, "31/12/2025", "-"},        {kAcme, "01/01/2026", "S 500.00"}, {kAcme, "28/02/2026", "S 500.00"},
        {kAcme, "01/03/2026", "M 800.00"}, {kAcme, "15/06/2026", "M 800.00"}, {kFilial, "15/06/2026", "M 800.00"},
    };
    for (const auto& caso : antes)
        EXPECT_EQ(regra(caso.cnpj, caso.emissao), QString::fromLatin1(caso.esperada)) << caso.emissao;

    // The branch's own model takes over from the root's, even before its first validity.
    const int filial = modelo(kFilial);
    ASSERT_EQ(vigencia("I", filial, "2026-05-01", "300", "S"), "");
    EXPECT_EQ(regra(kFilial, "15/06/2026"), "S 300.00");
    // The root's 800.00 was in force on this date, yet the answer is "-": the model is chosen
    // first, and its dates are looked at afterwards, with no return to the root.
    EXPECT_EQ(regra(kFilial, "15/04/2026"), "-");
    // The root client keeps its own value; the branch's model does not reach back to it.
    EXPECT_EQ(regra(kAcme, "15/06/2026"), "M 800.00");
}

// What the procedures refuse: a model without its service, one repeated; a validity of a model
// not saved, a date already used, a type other than "S" or "M", a removal of a date not kept.
TEST_F(ValorFixoTest, RecusasDoModeloEDaVigencia)
{
    // The null stands where the service key goes; client and locality are filled, so the missing
    // service is the cause of the refusal.
    EXPECT_THROW(valor(QStringLiteral("select dbo.stored_iae_centro_custo_faturamento_valor_fixo('I', null, :c, null, :l, null)"),
                       {kAcme, local}),
                 std::exception);
    const int m = modelo(kAcme);
    EXPECT_THROW(modelo(kAcme), std::exception) << "one model per client, service and locality";
    ASSERT_EQ(vigencia("I", m, "2026-01-01", "500", "S"), "");
    // Each case breaks one rule: key 0 belongs to no saved model, the second repeats a date under
    // another type to show that the date alone counts, the third has an unknown type, and the last
    // removes a date that was not entered.
    const struct {
        const char* tipo;
        int modelo;
        const char* data;
        const char* tipoFixo;
        const char* recusa;
    } casos[] = {
        {"I", 0, "2026-02-01", "S", "Grave o modelo antes de informar as vigências!"},
        {"I", m, "2026-01-01", "M", "Já existe vigência em 01/01/2026 neste modelo: exclua-a antes de incluir outra."},
        {"I", m, "2026-02-01", "X", "Informe o tipo da vigência: Fixo ou Mínimo!"},
        {"E", m, "2026-02-01", "", "Não há vigência em 01/02/2026 neste modelo."},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(vigencia(caso.tipo, caso.modelo, caso.data, "1", caso.tipoFixo), QString::fromUtf8(caso.recusa)) << caso.recusa;
    // The single row of before is still there with its value, so the refused calls changed
    // nothing.
    EXPECT_EQ(vigencias(m), "01/01/2026 S 500.00");
}

// The clerk's path: a model typed through the three lookups and saved (its message shown after
// the save); its "Vigência" page, hidden while it was new, takes a "Fixo" and a "Mínimo" row; a
// removal goes by the date typed alone; both logs name the action and the clerk.
TEST_F(ValorFixoTest, ModeloComVigenciasPelaTela)
{
    tela = qobject_cast<TFCadCentroCustoFaturamentoValorFixo*>(
        AbreFormularioPorNome(QStringLiteral("TFCadCentroCustoFaturamentoValorFixo"), false));
    ASSERT_TRUE(tela);
    user::click(tela->Incluir);
    // A validity needs the key of a saved model, and this one has none until Gravar.
    EXPECT_FALSE(tela->PgValorFixo->isTabVisible(tela->PgValorFixo->indexOf(tela->TabVigencia)));
    // Each lookup is given its answer just before the click that opens it. The client is chosen by
    // tax id, the other two by the keys SetUp kept.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kAcme);
    user::click(tela, QStringLiteral("SB_Pesq_CD_CNPJ_CPF"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoServico"), QString::number(servico));
    user::click(tela, QStringLiteral("SB_Pesq_ID_CC_SERVICO"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqCentroCustoLocalidade"), QString::number(local));
    user::click(tela, QStringLiteral("SB_Pesq_ID_CC_LOC"));
    // The descriptions were not typed: they follow from the chosen keys, and the last two are the
    // texts SetUp inserted.
    EXPECT_EQ(tela->EdtNomeCliente->text(), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    EXPECT_EQ(tela->EdtDsServico->text(), QStringLiteral("ARMAZENAGEM FIXA"));
    EXPECT_EQ(tela->EdtDsLocal->text(), QStringLiteral("CAJAMAR"));
    // Queued before the click, since the message appears while the save is running.
    hook.answerNextMessage(QMessageBox::Ok);
    user::click(tela->Gravar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Modelo gravado. Informe as vigências na página Vigência.")});
    // The dataset holds the new key after the save; the checks below look up validities and logs
    // by it, so the test stops if it is not positive.
    const int m = tela->Qry->fieldByName(QStringLiteral("ID_CC_VALOR_FIXO")).asInteger();
    ASSERT_GT(m, 0);
    EXPECT_TRUE(tela->PgValorFixo->isTabVisible(tela->PgValorFixo->indexOf(tela->TabVigencia)));

    // Drops the message of the save, so that the empty list expected below speaks of the
    // validities alone.
    hook.clear();
    user::click(tela->Alterar);
    // Entered in the Brazilian format: "1.500,00" must be stored as 1500.00 and "900,50" as
    // 900.50, while "Fixo" becomes S and "Mínimo" becomes M.
    const struct {
        const char* data;
        const char* valor;
        const char* tipo;
    } linhas[] = {{"01/01/2026", "1.500,00", "Fixo"}, {"01/04/2026", "900,50", "Mínimo"}};
    for (const auto& linha : linhas) {
        // The edits are emptied first so that nothing of the previous row mixes with the new text.
        user::clearText(tela->EdtVigencia);
        user::typeText(tela->EdtVigencia, QString::fromLatin1(linha.data));
        user::clearText(tela->EdtValorFixo);
        user::typeText(tela->EdtValorFixo, QString::fromLatin1(linha.valor));
        tela->CbTipo->setCurrentText(QString::fromUtf8(linha.tipo));
        user::click(tela->spBIOper);
    }
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // Read before Gravar or Cancelar is pressed: the button of the row stores each validity by
    // itself.
    EXPECT_EQ(vigencias(m), "01/01/2026 S 1500.00,01/04/2026 M 900.50");
    EXPECT_EQ(tela->qryVigencia->recordCount(), 2);

    // Removal by date: the value and type typed do not matter.
    user::clearText(tela->EdtVigencia);
    user::typeText(tela->EdtVigencia, QStringLiteral("01/04/2026"));
    user::clearText(tela->EdtValorFixo);
    // The row kept has 900.50 and "Mínimo"; a removal that compared value or type would not find
    // it.
    user::typeText(tela->EdtValorFixo, QStringLiteral("123,00"));
    tela->CbTipo->setCurrentText(QStringLiteral("Fixo"));
    user::click(tela->spBEOper);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(vigencias(m), "01/01/2026 S 1500.00");
    // Leaves the edit of the model. The log entries checked next are still there, so cancelling
    // does not take back the validity changes.
    user::click(tela->Cancelar);

    // Ordered by the log's own key, the entries follow the clerk's steps: two inclusions, then one
    // removal.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(l.tp_acao || ' ' || u.usuario, ',' order by l.id_cc_valor_fixo_vigencia_log) "
                                   "from dbo.centro_custo_faturamento_valor_fixo_vigencia_log l "
                                   "join dbo.modulousua u on u.id_usuario = l.id_usuario where l.id_cc_valor_fixo = :m"),
                    {m})
                  .toString(),
              "I OPERADOR,I OPERADOR,E OPERADOR");
    // One entry, from the first save: the Alterar that ended in Cancelar added none to the model's
    // log.
    EXPECT_EQ(tela->qryLogModelo->recordCount(), 1);
    EXPECT_EQ(tela->qryLogModelo->fieldByName(QStringLiteral("USUARIO")).asString(), "OPERADOR");
    EXPECT_EQ(tela->qryLogVigencia->fieldByName(QStringLiteral("TP_ACAO")).asString(), "I") << "the earliest validity's log";
}

}  // namespace
