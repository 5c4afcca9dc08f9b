// The occurrence record: the cargo-history code each save writes, the existing record of a
// document typed with leading zeros, the records an AWB or a pick-up occurrence gives each of
// its notes (parties, freight, new and existing records, all or nothing), the print formulas,
// and a clerk registering and resolving an AWB occurrence on the screen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <libpq-fe.h>
#include <thread>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UPesqSimples.h"
#include "forms/URadioComboGeral.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Look.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"
#include "tests/support/EscolhePesquisa.h"
#include "platform/report/Relatorio.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "platform/ui/DBControls.h"
#include "tracking/UCadCodOcorrencia.h"
#include "tracking/UCadIndenizadas.h"
#include "tracking/UDataEntregaND.h"
#include "tracking/UCadRegistroOcorrencia.h"
#include "tracking/UCadRegistroOcorrenciaDadosRequeridos.h"
#include "tracking/URelIndenizacoes.h"
#include "tracking/UResolverRegistroOcorrencia.h"
#include "tracking/URestricoesCodOcorrencia.h"
#include "tracking/URegistroFormsAcompanhamento.h"
#include "tracking/URegistroOcorrencia.h"
#include "manifests/tela/UPesqComplexaRomaneio.h"

namespace {

namespace user = korv::ui::user;
using korv::db::valueToString;

// Selects what an editable list shows, erases it and types the text, then leaves the list.
void digitaSobre(QComboBox* combo, const QString& texto)
{
    // The list must be editable: lineEdit() is null for any other combo box.
    QLineEdit* edit = combo->lineEdit();
    edit->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the one Backspace below empties the field whatever its length,
    // so the new text is not appended to what was there.
    edit->selectAll();
    user::pressKey(edit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    user::typeText(combo, texto);
}

// Picks an entry of a list as a user does.
void escolhe(QComboBox* combo, const QString& texto)
{
    // findText matches the exact text, case included, and gives -1 when the entry is missing.
    const int i = combo->findText(texto);
    // ASSERT_GE leaves only this helper, so the calling test runs on with the list unchanged and
    // the failure recorded.
    ASSERT_GE(i, 0) << texto.toStdString();
    combo->setCurrentIndex(i);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so it is
    // emitted by hand for the slots that listen to it.
    emit combo->activated(i);
}

// Notes 9801 to 9803 of group 1 (SAO): 9801 and 9802 collected by pick-up 9801, all three on
// AWB 55500011 of the carrier CAN. 9801 is paid at sight, 9802 not. The code 60 (AVARIA) needs no
// providence, 61 (EXTRAVIO) does; both are of the type "DANOS" (every kind of document).
const char* const kFixtura = R"sql(
delete from dbo.historico_carga where tipo in ('E', 'C', 'A');
delete from dbo.codocorrencia_cliente_nao_aceita;
delete from dbo.codocorrencia_usuario;
delete from dbo.ocorrencia_conteudo;
delete from dbo.romaneio_dados_requeridos;
delete from dbo.codocorrencia_dados_requeridos where cod_ocorrencia in ('60', '61');
delete from dbo.romaneio where tp_rol = 'O';
delete from dbo.indenizadas;
delete from dbo.sac_documento;
delete from dbo.awb_nds where sig_awb = '55500011';
delete from dbo.awb where awb = '55500011';
delete from dbo.nota_despacho where numero_nd between 9801 and 9803;
delete from dbo.coleta where numero_coleta = 9801;
insert into dbo.codocorrencia (codigo, texto, tp_providencia, inativo) values ('60', 'AVARIA', 'N', 0), ('61', 'EXTRAVIO', 'S', 0)
  on conflict (codigo) do update set texto = excluded.texto, tp_providencia = excluded.tp_providencia, inativo = 0;
insert into dbo.ocorrencia_tipo (id_tp_ocorr, ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb)
  values (980, 'DANOS', true, true, true) on conflict do nothing;
insert into dbo.codocorrencia_tipo (cod_ocorrencia, id_tp_ocorr) values ('60', 980), ('61', 980) on conflict do nothing;
insert into dbo.coleta (cod_grupoempresa, numero_coleta, cod_cnpj_cpf_remetente) values (1, 9801, '11222333000181');
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, avista, data_emissao, rem_nome,
  rem_cod_cnpj_cpf, rem_estado, rem_siglaaerea, dest_nome, dest_cod_cnpj_cpf, dest_estado, dest_siglaaerea,
  valor_tot_frete_nd, quant_tot_pesoreal, quant_tot_volume, cod_grupoempresa_coleta, cod_coleta) values
  (1, 9801, 'L', 'F', 'S', '2026-03-02 10:00', 'ACME', '11222333000181', 'SP', 'GRU', 'JOSE', '12345678909', 'MG', 'CNF', 150, 12, 2, 1, 9801),
  (1, 9802, 'L', 'C', 'N', '2026-03-02 10:00', 'ACME', '11222333000181', 'SP', 'GRU', 'MARIA', '98765432100', 'RJ', 'SDU', 80, 5, 1, 1, 9801),
  (1, 9803, 'L', 'C', 'N', '2026-03-02 10:00', 'BETA', '60123456000170', 'SP', 'GRU', 'ANA', '11144477735', 'BA', 'SSA', 40, 3, 1, null, null);
insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb) values ('55500011', 'CAN', 'GRU', 'CNF', '2026-03-02 12:00');
insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values
  ('55500011', 'CAN', 1, 9801), ('55500011', 'CAN', 1, 9802), ('55500011', 'CAN', 1, 9803);
)sql";

// Gives each test the notes, the AWB and the pick-up of kFixtura, freshly written. Rows are
// committed, not kept in an open transaction, since another connection must see them in
// FalhaNaTerceiraNdNaoDeixaNada. A test may leave behind what the script deletes or overwrites,
// but anything else it changes it has to put back itself.
class RegistroOcorrenciaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsAcompanhamento();
        RegistraFormsPesquisa();
        // The script can run again over its own result: it deletes the transaction rows before
        // inserting them, and the code, type and link rows survive a repeat through "on conflict".
        // RestricoesDoCodigo relies on this to start each case afresh.
        runScript(QString::fromUtf8(kFixtura));
    }
    // Saves a record through the server procedure; answers (group, number, refusal).
    std::tuple<int, int, QString> grava(const QString& acao, int numero, const QString& status, const QString& solucao,
                                        const QString& item, const QString& obs = {}, const QString& codigoAnterior = {},
                                        const QString& sacAnterior = {})
    {
        // The group, the occurrence text and the group's initials are fixed at 1, 'AVARIA' and
        // 'SAO'. A numero of 0 is sent as SQL null, which is how the tests ask for a new record
        // with action "I"; action "A" passes the number of the record to alter.
        const auto r = main().run(
            QStringLiteral("select ret_grupo, ret_numero, ret_msg from dbo.stored_grava_ocorrencia(:a, 1, :n, :s, :sol, "
                           "cast(:item as jsonb), :obs, 'AVARIA', :ca, :sa, null, 'SAO', null)"),
            {acao, numero ? QVariant(numero) : QVariant(), status, solucao, item, obs, codigoAnterior, sacAnterior});
        // libpq gives an empty string for a null column, so a missing group or number becomes 0
        // and a missing message becomes "no refusal". Only refusals returned in ret_msg come this
        // way; one raised by the server, as for a note of an AWB, leaves run() as an exception.
        return {QByteArray(PQgetvalue(r.get(), 0, 0)).toInt(), QByteArray(PQgetvalue(r.get(), 0, 1)).toInt(),
                QString::fromUtf8(PQgetvalue(r.get(), 0, 2))};
    }
    // Joins the history codes of a document in the order they were written, such as "28,29".
    // string_agg over no rows is null, so coalesce turns "no history" into an empty string that
    // can be compared.
    QString historico(const QString& tipo, int numero)
    {
        return valueToString(valor(QStringLiteral("select coalesce(string_agg(cod_ocorrencia::text, ',' order by id), '') "
                                                  "from dbo.historico_carga where tipo = :t and numero = :n"),
                                   {tipo, numero}));
    }
    // For queries that yield one number; the values must already be in the SQL text, since no
    // parameters are bound.
    int contagem(const QString& sql) { return valor(sql).toInt(); }
};

// Note 9801 with code 60, the plain case of most tests. A test that needs another note or another
// code writes its own item.
const QString kItemND = QStringLiteral(R"({"tipo_doc":"E","num_doc":"9801","cod_grupoempresa_doc":1,"codigo_ocorr":"60"})");

// The history row of each save: none for a new record, 28 altered, 29 resolved, none when the
// solution did not change.
TEST_F(RegistroOcorrenciaTest, CodigoDoHistoricoPorAcaoStatusESolucao)
{
    // Action "I" with status "X" makes a new pending record. It leaves no history row on a note
    // registered directly, while a note reached through its pick-up gets a 27 (see
    // PropagacaoDaColetaTrocaAsPartesEZeraFreteAPrazo).
    auto [grupo, numero, recusa] = grava(QStringLiteral("I"), 0, QStringLiteral("X"), {}, kItemND);
    ASSERT_EQ(recusa, QString());
    EXPECT_EQ(historico(QStringLiteral("E"), 9801), QString());

    // The cases build on one another, so their order matters and each expected text holds the rows
    // of the earlier ones. The first adds 28; REALIZADA with no earlier letter adds 29; REALIZADA
    // over "E", its own letter, adds nothing; DEVOLVIDA over "E" is a change and adds a second 29.
    struct Caso {
        const char* status;
        const char* solucao;
        const char* sacAnterior;
        const char* esperado;
    } casos[] = {
        {"U", "", "", "28"},
        {"E", "REALIZADA", "", "28,29"},
        {"E", "REALIZADA", "E", "28,29"},
        {"E", "DEVOLVIDA", "E", "28,29,29"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        // The earlier code passed is the item's own 60, so the code does not change between saves
        // and only the status and the solution can cause a row.
        const auto [g, n, msg] = grava(QStringLiteral("A"), numero, QLatin1String(c.status), QLatin1String(c.solucao),
                                       kItemND, {}, QStringLiteral("60"), QLatin1String(c.sacAnterior));
        ASSERT_EQ(msg, QString());
        // Altering keeps the number of the record instead of making another one.
        EXPECT_EQ(n, numero);
        EXPECT_EQ(historico(QStringLiteral("E"), 9801), QLatin1String(c.esperado));
    }
    // The rows name the record, its code and the note.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.historico_carga where cod_ocorrencia = 29 and codigo_ocorr = '60' "
                                      "and numero_rol = %1 and cod_grp_rol = %2 and numero_doc = '%1'")
                           .arg(numero)
                           .arg(grupo)),
              2);
    // "D" is the letter of DEVOLVIDA, the last solution saved, followed by the transaction status
    // "OK".
    EXPECT_EQ(valueToString(valor(QStringLiteral("select sac || status_transacao from dbo.romaneioitem i join dbo.romaneio r "
                                                 "using (cod_grp_emp_origem, numero_seq) where r.numero_seq = :n"),
                                  {numero})),
              QStringLiteral("DOK"));
}

// Each solution is kept as its letter, on the item and on the document's mark, and read back as
// its word; a pending save drops it. A code that needs a providence defaults to "NAO
// IMPLEMENTADO" pending, any other to "REPROGRAMADA" resolved.
TEST_F(RegistroOcorrenciaTest, LetrasDasSolucoesESolucaoPadraoDoCodigo)
{
    const auto [grupo, numero, recusa] = grava(QStringLiteral("I"), 0, QStringLiteral("X"), {}, kItemND);
    ASSERT_EQ(recusa, QString());
    // Puts three readings into one text: the letter on the item, the letter on the document's mark
    // and the word the server gives when it opens the item. The left join keeps the row when the
    // document has no mark, and "-" stands for a missing letter. CANCELADA therefore reads "C" +
    // "C" + "CANCELADA".
    const QString lida = QStringLiteral(
        "select coalesce(i.sac, '-') || coalesce(s.sac, '-') || (dbo.ocorrencia_abre_item(i.cod_grp_emp_origem, i.numero_seq) "
        "->> 'status_romaneio') from dbo.romaneioitem i left join dbo.sac_documento s on s.tipo_doc = i.tipo_doc "
        "and s.cod_grupoempresa_doc = i.cod_grupoempresa_doc and s.num_doc = i.num_doc where i.numero_seq = :n");
    // The pending case has to come last. It reads "-S" because the item loses its letter while the
    // document's mark still holds the "S" of SUSPENSA saved just before. The word is then an empty
    // text and not null, as a null would make the whole concatenation null.
    struct Caso {
        const char* status;
        const char* solucao;
        const char* esperado;
    } casos[] = {
        {"E", "CANCELADA", "CCCANCELADA"},   {"E", "REALIZADA", "EEREALIZADA"}, {"E", "DEVOLVIDA", "DDDEVOLVIDA"},
        {"E", "INDENIZADA", "IIINDENIZADA"}, {"E", "REPROGRAMADA", "RRREPROGRAMADA"}, {"E", "SUSPENSA", "SSSUSPENSA"},
        {"X", "", "-S"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.solucao);
        const auto [g, n, msg] = grava(QStringLiteral("A"), numero, QLatin1String(c.status), QLatin1String(c.solucao), kItemND, {},
                                       QStringLiteral("60"));
        ASSERT_EQ(msg, QString());
        EXPECT_EQ(valueToString(valor(lida, {numero})), QLatin1String(c.esperado));
    }
    // The letter "X" does have a word, although the item saved as pending above reads back with
    // none.
    EXPECT_EQ(valueToString(valor(QStringLiteral("select dbo.ocorrencia_status_romaneio('X')"))), QStringLiteral("NAO IMPLEMENTADO"));

    TRegistroOcorrencia registro(main());
    // One object goes through all the codes, so 60 coming after 61 also shows that the status
    // returns from 2 (pending) to 1 (resolved). Code 77, which the fixture does not create, gives
    // an empty solution.
    struct Padrao {
        const char* codigo;
        const char* solucao;
        int status;
    } padroes[] = {{"61", "NAO IMPLEMENTADO", 2}, {"60", "REPROGRAMADA", 1}, {"77", "", 1}};
    for (const Padrao& p : padroes) {
        SCOPED_TRACE(p.codigo);
        // SolucaoPadraoCodigo also sets StatusOcorrencia, so the status can be checked only after
        // this call.
        EXPECT_EQ(registro.SolucaoPadraoCodigo(QLatin1String(p.codigo)), QLatin1String(p.solucao));
        EXPECT_EQ(registro.StatusOcorrencia, p.status);
    }
}

// A resolved save needs a solution; a code the document's recipient refuses is refused; nothing
// is written then.
TEST_F(RegistroOcorrenciaTest, RecusasNaoGravamNada)
{
    // The tax id is that of JOSE, recipient of note 9801, and "D" restricts the refusal to the
    // recipient's side.
    runScript("insert into dbo.codocorrencia_cliente_nao_aceita values ('60', '12345678909', 'D');");
    // "NAO IMPLEMENTADO" is the word of a pending record, so with status "E" it counts as no
    // solution. Note 9803 and code 61 keep the customer's refusal above out of this case.
    EXPECT_EQ(std::get<2>(grava(QStringLiteral("I"), 0, QStringLiteral("E"), QStringLiteral("NAO IMPLEMENTADO"),
                                QStringLiteral(R"({"tipo_doc":"E","num_doc":"9803","cod_grupoempresa_doc":1,"codigo_ocorr":"61"})"))),
              QStringLiteral("Informe a Solução da ocorrência"));
    EXPECT_EQ(std::get<2>(grava(QStringLiteral("I"), 0, QStringLiteral("X"), {}, kItemND)),
              QStringLiteral("O cliente 12345678909 não aceita a ocorrência nº 60."));
    // An unknown code is answered with a message too, not with an exception.
    EXPECT_EQ(std::get<2>(grava(QStringLiteral("I"), 0, QStringLiteral("X"), {},
                                QStringLiteral(R"({"tipo_doc":"E","num_doc":"9803","cod_grupoempresa_doc":1,"codigo_ocorr":"ZZ"})"))),
              QStringLiteral("Dado incongruente ! Código de ocorrência inválido..."));
    // One count after the three attempts is enough, as each of them asked for a new record.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.romaneio where tp_rol = 'O'")), 0);
}

// Who may not get a code: a customer refusing it on his side of the note, a content that calls
// for another code, a user outside the code's restricted users.
TEST_F(RegistroOcorrenciaTest, RestricoesDoCodigo)
{
    // The letter gives the side the customer refuses on: "R" as sender, "D" as recipient, "A" on
    // either. ACME sends note 9801, so its "R" refuses and its "D" does not, while JOSE, the
    // recipient, refuses through "A". For users, a code with a list is open only to those listed:
    // OPERADOR is refused when OUTRO stands alone and accepted when both are there.
    struct Caso {
        const char* restricao;
        const char* nd;
        const char* recusa;
    } casos[] = {
        {"insert into dbo.codocorrencia_cliente_nao_aceita values ('60', '11222333000181', 'R')", "9801",
         "O cliente 11222333000181 não aceita a ocorrência nº 60."},
        {"insert into dbo.codocorrencia_cliente_nao_aceita values ('60', '11222333000181', 'D')", "9801", ""},
        {"insert into dbo.codocorrencia_cliente_nao_aceita values ('60', '12345678909', 'A')", "9801",
         "O cliente 12345678909 não aceita a ocorrência nº 60."},
        {"update dbo.nota_despacho set conteudo = 'FRAGIL' where numero_nd = 9802;"
         "insert into dbo.conteudo (ds_conteudo) values ('FRAGIL') on conflict do nothing;"
         "insert into dbo.ocorrencia_conteudo (cod_ocorrencia, cod_conteudo, cod_ocorrencia_aplicar) "
         "select '60', id_conteudo, '61' from dbo.conteudo where ds_conteudo = 'FRAGIL'",
         "9802", "Para o conteúdo FRAGIL aplique a ocorrência nº 61."},
        {"insert into dbo.codocorrencia_usuario values ('60', 'OUTRO')", "9803", "O usuário OPERADOR não pode aplicar a ocorrência nº 60."},
        {"insert into dbo.codocorrencia_usuario values ('60', 'OUTRO'), ('60', 'OPERADOR')", "9803", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.restricao);
        // Running the fixture before each restriction empties the three restriction tables and
        // writes the notes again without a content, so no case sees the restriction of the one
        // before.
        runScript(QString::fromUtf8(kFixtura) + QString::fromUtf8(c.restricao));
        // Asks the check directly, without saving anything. An empty text means the code may be
        // applied.
        EXPECT_EQ(valueToString(valor(QStringLiteral("select dbo.stored_consiste_pareto('E', 1, 'SAO', :nd, '60')"),
                                      {QLatin1String(c.nd)})),
                  QString::fromUtf8(c.recusa));
    }
}

// The restrictions tab adds and removes a refusing customer, logging both; a content restriction
// needs the code to apply, picked through its own lookup.
TEST_F(RegistroOcorrenciaTest, AbaRestricoesClienteNaoAceita)
{
    // The content has to exist before the tab is built and loaded, or its list could not offer it.
    runScript("insert into dbo.conteudo (ds_conteudo) values ('FRAGIL') on conflict do nothing;");
    TRestricoesCodOcorrencia aba(&main());
    aba.Carrega(QStringLiteral("60"));
    aba.Habilita(true);
    // The answer to the lookup is prepared before the click, because the click returns only after
    // the lookup has been answered.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("60123456000170"));
    user::click(&aba, QStringLiteral("SB_PESQCliente"));
    EXPECT_EQ(aba.EdtCnpjRestricao->text(), QStringLiteral("60123456000170"));
    user::click(aba.RbRemetente);
    user::click(aba.ADICIONA);
    // The second click is deliberate: the same customer again must give the message and leave a
    // single row.
    user::click(aba.ADICIONA);
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Cliente já consta na lista desta ocorrência."));
    EXPECT_EQ(aba.QryClientes->recordCount(), 1);
    EXPECT_EQ(aba.QryClientes->fieldByName(QStringLiteral("SITUACAO")).asString(), QStringLiteral("REMETENTE"));
    user::click(aba.ExcluirCnpj);
    EXPECT_EQ(aba.QryClientes->recordCount(), 0);
    // One row for the inclusion and one for the removal; the repeated inclusion that was refused
    // logs nothing.
    EXPECT_EQ(aba.QryLogClientes->recordCount(), 2);

    // Drops the message of the repeated customer, so that the next check sees only what the
    // content restriction says.
    hook.clear();
    escolhe(aba.CbConteudo, QStringLiteral("FRAGIL"));
    // No code to apply has been picked yet, so the content alone is refused.
    user::click(aba.SpeedButton4);
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Preencha todas informações!"));
    EXPECT_EQ(aba.QryConteudo->recordCount(), 0);
    hook.clear();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesOcorrenciaAplicar"), QStringLiteral("61"));
    user::click(aba.SB_PesqOcorr);
    // The lookup is answered with the code 61, but the field shows its text.
    EXPECT_EQ(aba.EdtOcorrAplicar->text(), QStringLiteral("EXTRAVIO"));
    escolhe(aba.CbConteudo, QStringLiteral("FRAGIL"));
    user::click(aba.SpeedButton4);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
    ASSERT_EQ(aba.QryConteudo->recordCount(), 1);
    EXPECT_EQ(aba.QryConteudo->fieldByName(QStringLiteral("DS_APLICAR")).asString(), QStringLiteral("EXTRAVIO"));
    // The field is emptied once the restriction is added, ready for the next one.
    EXPECT_EQ(aba.EdtOcorrAplicar->text(), QString());
}

// The existing record of a document is found whatever zeros the number was typed or stored with.
TEST_F(RegistroOcorrenciaTest, RegistroExistentePorNumeroComZeros)
{
    const auto [grupo, numero, recusa] = grava(QStringLiteral("I"), 0, QStringLiteral("X"), {}, kItemND);
    ASSERT_EQ(recusa, QString());
    // Written straight into the tables, so the number is stored with its leading zero whatever the
    // save procedure would do with it.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status) values (1, 99001, 'O', 'X');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc) "
              "values (1, 99001, 1, 1, '09802', 'E');");
    // The zeros differ on either side: "0009801" has to find a number stored as 9801, "9802" one
    // stored as 09802, and "009802" the same one with a different count of zeros. Note 9803 has no
    // record and gives 0.
    struct Caso {
        const char* digitado;
        int esperado;
    } casos[] = {{"9801", numero}, {"0009801", numero}, {"9802", 99001}, {"009802", 99001}, {"9803", 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        EXPECT_EQ(valor(QStringLiteral("select coalesce(ret_numero, 0) from dbo.stored_verifica_duplicidade_ocorrencia(:n, 1, 'E', null)"),
                        {QLatin1String(c.digitado)})
                      .toInt(),
                  c.esperado);
    }
}

// A pick-up's notes get records whose sides are swapped (the recipient collects) and whose freight
// is 0 when not paid at sight; the pick-up's summary is their text.
TEST_F(RegistroOcorrenciaTest, PropagacaoDaColetaTrocaAsPartesEZeraFreteAPrazo)
{
    // The pick-up is sent as 009801 while the notes point to 9801, so its zeros must not keep the
    // notes from being found. "anotacoes" is the summary and "ligou" the remark, which take
    // different ways to the notes.
    const auto [grupo, numero, recusa] = grava(
        QStringLiteral("I"), 0, QStringLiteral("X"), {},
        QStringLiteral(R"({"tipo_doc":"C","num_doc":"009801","cod_grupoempresa_doc":1,"codigo_ocorr":"60","anotacoes":"RESUMO"})"),
        QStringLiteral("ligou"));
    ASSERT_EQ(recusa, QString());
    // Reads only the items of type "E", leaving out the pick-up's own. The order by number
    // matters, since the checks below expect 9801 first and 9802 second and read the fields by
    // position.
    korv::db::Dataset nds(&main(), QStringLiteral("select num_doc, rem_dest, destinatario, ufrem, sigla_origem, vl_frete::text, "
                                                  "anotacoes, r.status from dbo.romaneioitem i join dbo.romaneio r "
                                                  "using (cod_grp_emp_origem, numero_seq) where i.tipo_doc = 'E' and r.tp_rol = 'O' "
                                                  "order by num_doc"));
    nds.open();
    ASSERT_EQ(nds.recordCount(), 2);
    EXPECT_EQ(nds.field(0).asString(), QStringLiteral("9801"));
    // On note 9801 JOSE is the recipient and ACME the sender. The record has them the other way
    // round, and the state MG and the airport CNF of the origin are JOSE's as well.
    EXPECT_EQ(nds.field(1).asString(), QStringLiteral("JOSE"));
    EXPECT_EQ(nds.field(2).asString(), QStringLiteral("ACME"));
    EXPECT_EQ(nds.field(3).asString(), QStringLiteral("MG"));
    EXPECT_EQ(nds.field(4).asString(), QStringLiteral("CNF"));
    // Note 9801 is paid at sight and keeps its freight of 150; the cast to text shows the four
    // decimals of the column.
    EXPECT_EQ(nds.field(5).asString(), QStringLiteral("150.0000"));
    EXPECT_EQ(nds.field(6).asString(), QStringLiteral("RESUMO"));
    EXPECT_EQ(nds.field(7).asString(), QStringLiteral("X"));
    nds.next();
    // Note 9802 has a freight of 80 but is not paid at sight, so its record gets 0.
    EXPECT_EQ(nds.field(5).asString(), QStringLiteral("0.0000"));
    // A new pending record that a note receives from its pick-up writes a 27.
    EXPECT_EQ(historico(QStringLiteral("E"), 9801), QStringLiteral("27"));
    // The remark typed reaches each note as a remark of its own record.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.historico_ocorrencia where texto = 'ligou'")), 2);
}

// A resolved AWB occurrence: the note with a record keeps its record (with a remark of the text),
// the others get new records; every note is resolved and gets history 29; sides are kept; a
// note's record is done only when the note has its receiver.
TEST_F(RegistroOcorrenciaTest, PropagacaoDoAwbNovosEExistentes)
{
    // Gives a receiver and a delivery date to 9801 alone, so that the three notes do not all end
    // up done.
    runScript("update dbo.nota_despacho set ext_recebedor = 'JOSE', ext_data_entrega_realizada = '2026-03-03 09:00' "
              "where numero_nd = 9801;");
    // Note 9802 gets a pending record beforehand, with code 61. The AWB is then saved with code
    // 60, which makes it visible that the existing record takes the AWB's code.
    const auto [g0, existente, r0] = grava(QStringLiteral("I"), 0, QStringLiteral("X"), {},
                                           QStringLiteral(R"({"tipo_doc":"E","num_doc":"9802","cod_grupoempresa_doc":1,"codigo_ocorr":"61"})"));
    ASSERT_EQ(r0, QString());
    // Asked before and after the save: the pending record of 9802 alone makes the AWB pending, and
    // resolving all the notes clears it.
    const QString pendente = QStringLiteral("select dbo.awb_possui_ocorrencia_pendente('55500011', 'CAN')");
    EXPECT_TRUE(valor(pendente).toBool());
    // The AWB is named by its number and, in "doc_inf", by the carrier followed by the number.
    const auto [grupo, numero, recusa] =
        grava(QStringLiteral("I"), 0, QStringLiteral("E"), QStringLiteral("REALIZADA"),
              QStringLiteral(R"({"tipo_doc":"A","num_doc":"55500011","cod_grupoempresa_doc":1,"doc_inf":"CAN55500011","codigo_ocorr":"60"})"));
    ASSERT_EQ(recusa, QString());
    // Four records: the one 9802 already had, the AWB's own and the new ones of 9801 and 9803.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.romaneio where tp_rol = 'O'")), 4);
    // The three include 9802, whose code went from 61 to 60 and whose solution is now REALIZADA.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.romaneioitem where tipo_doc = 'E' and codigo_ocorr = '60' "
                                      "and sac = 'E'")),
              3);
    // Done only where the note was delivered.
    EXPECT_EQ(valueToString(valor(QStringLiteral("select string_agg(num_doc || realizada || coalesce(nome_recebedor, '-'), ',' "
                                                 "order by num_doc) from dbo.romaneioitem where tipo_doc = 'E' and num_doc like '98%'"))),
              QStringLiteral("9801SJOSE,9802N-,9803N-"));
    // Unlike a pick-up, an AWB leaves the sender and the recipient as they are on the note.
    EXPECT_EQ(valueToString(valor(QStringLiteral("select rem_dest || '>' || destinatario from dbo.romaneioitem "
                                                 "where num_doc = '9801' and tipo_doc = 'E'"))),
              QStringLiteral("ACME>JOSE"));
    // Its own summary, then the AWB's summary as the copied text and as the extra remark.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.historico_ocorrencia where numero_seq = %1").arg(existente)), 3);
    // Note 9802 still has a single item: its record was altered and not doubled.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.romaneioitem where tipo_doc = 'E' and num_doc = '9802'")), 1);
    for (int nd : {9801, 9802, 9803})
        EXPECT_EQ(historico(QStringLiteral("E"), nd), QStringLiteral("29")) << nd;
    // The AWB's own new record writes no history, even though it was saved resolved.
    EXPECT_EQ(historico(QStringLiteral("A"), 55500011), QString());
    // The marks are those of the AWB and its three notes.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.sac_documento where sac = 'E'")), 4);
    EXPECT_FALSE(valor(pendente).toBool());
}

// A note refusing the code (the third one) stops the whole save, the AWB's record included; so
// does the session dying in the middle of it.
TEST_F(RegistroOcorrenciaTest, FalhaNaTerceiraNdNaoDeixaNada)
{
    // The tax id is that of ANA, recipient of 9803, so notes 9801 and 9802 would be accepted by
    // themselves.
    runScript("insert into dbo.codocorrencia_cliente_nao_aceita values ('60', '11144477735', 'A');");
    const QString item =
        QStringLiteral(R"({"tipo_doc":"A","num_doc":"55500011","cod_grupoempresa_doc":1,"doc_inf":"CAN55500011","codigo_ocorr":"60"})");
    // A refusal that comes from one of the notes is raised as an exception, so that the server
    // undoes the whole statement. Coming back from grava() at all is already a failure here.
    try {
        grava(QStringLiteral("I"), 0, QStringLiteral("E"), QStringLiteral("REALIZADA"), item);
        ADD_FAILURE() << "a refused note must fail the save";
    } catch (const std::exception& erro) {
        // The message puts the group and number of the note before the reason, since the clerk
        // typed only the AWB.
        EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(QStringLiteral("ND SAO-9803: O cliente 11144477735 não aceita")))
            << erro.what();
    }
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.romaneio where tp_rol = 'O'")), 0);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.historico_carga where tipo = 'E'")), 0);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.sac_documento")), 0);

    // Without this the save below would be refused before reaching the insert where it has to be
    // interrupted.
    runScript("delete from dbo.codocorrencia_cliente_nao_aceita;");
    // The save that will be killed runs on a connection of its own, so that main() stays usable
    // for the clean-up and the counts.
    korv::db::Connection outra(main().settings());
    // The process number is read now, because the connection is busy once the save starts.
    const int pid = outra.backendPid();
    // Holds the save for up to 30 seconds when the item of note 9803 is inserted, leaving time to
    // end the session inside the procedure. The trigger sits on the real table, so it would slow
    // down any later test that registers 9803 if it were not dropped.
    runScript(QStringLiteral("create or replace function dbo.ocorrencia_teste_trava() returns trigger language plpgsql as $$ "
                             "begin if new.num_doc = '9803' then perform pg_sleep(30); end if; return new; end $$;"
                             "create trigger ocorrencia_teste_trava before insert on dbo.romaneioitem for each row "
                             "execute function dbo.ocorrencia_teste_trava();"));
    // Runs beside the save, which blocks the main thread, and opens its own connection because the
    // other one is waiting inside the procedure.
    std::thread assassino([this, pid] {
        korv::db::Connection admin(main().settings());
        // Polls for at most 200 × 50 ms, about 10 seconds plus the queries, which is well inside
        // the 30 seconds of the sleep. Seeing the PgSleep wait is the proof that the save has
        // reached note 9803.
        for (int i = 0; i < 200; ++i) {
            if (admin.queryValue(QStringLiteral("select count(*) from pg_stat_activity where pid = :p and wait_event = 'PgSleep'"), {pid})
                    .toInt() > 0)
                break;
            QThread::msleep(50);
        }
        // Reached also when the wait was not seen in time, so the save is ended either way.
        admin.queryValue(QStringLiteral("select pg_terminate_backend(:p)"), {pid});
    });
    // The connection breaks under this call, which must show as an exception and not as an empty
    // result.
    EXPECT_ANY_THROW(outra.run(QStringLiteral("select * from dbo.stored_grava_ocorrencia('I', 1, null, 'E', 'REALIZADA', "
                                              "cast(:item as jsonb), '', 'AVARIA', null, null, null, 'SAO', null)"),
                               {item}));
    // A thread destroyed without being joined would end the program. EXPECT_ANY_THROW catches the
    // exception above, so this line is reached.
    assassino.join();
    // The trigger goes first, as PostgreSQL refuses to drop a function that a trigger still uses.
    runScript("drop trigger ocorrencia_teste_trava on dbo.romaneioitem; drop function dbo.ocorrencia_teste_trava();");
    // The killed session committed nothing, so not even the AWB's own record remains.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.romaneio where tp_rol = 'O'")), 0);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.historico_carga where tipo = 'E'")), 0);
}

// The history formulas of the print: up to ten rows in order, otherwise the first and last five;
// tax ids formatted (a CPF as 000.000.000-00).
TEST_F(RegistroOcorrenciaTest, FormulasDaImpressao)
{
    // The limit is ten rows. With ten each one is printed; with twelve the print takes OP1 to OP5
    // and OP8 to OP12, and OP6 and OP7 are left out.
    struct Caso {
        int linhas;
        QStringList operacoes;
    } casos[] = {
        {3, {"OP1", "OP2", "OP3"}},
        {10, {"OP1", "OP2", "OP3", "OP4", "OP5", "OP6", "OP7", "OP8", "OP9", "OP10"}},
        {12, {"OP1", "OP2", "OP3", "OP4", "OP5", "OP8", "OP9", "OP10", "OP11", "OP12"}},
    };
    const auto [grupo, numero, recusa] = grava(QStringLiteral("I"), 0, QStringLiteral("X"), {}, kItemND);
    ASSERT_EQ(recusa, QString());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linhas);
        // Replaces the whole history with numbered rows one hour apart, starting at 01:00 for OP1.
        // The hour gives the rows a definite order and explains the "01/03/26 01:00" expected of
        // the first date.
        runScript(QStringLiteral("delete from dbo.historico_carga; insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, "
                                 "data_hora, data_hora_historico, cod_ocorrencia, observacao, usuario) select 'E', 1, 9801, "
                                 "'2026-03-01'::timestamp + make_interval(hours => i), '2026-03-01'::timestamp + make_interval(hours => i), "
                                 "27, 'OP' || i, 'ANA' from generate_series(1, %1) i;")
                      .arg(c.linhas));
        // A new object for each case, so the history is read again and nothing of the case before
        // is carried over.
        TRegistroOcorrencia registro(main());
        ASSERT_TRUE(registro.Abre(grupo, numero));
        const QStringList f = registro.FormulasImpressao(QStringLiteral("SAO"), QStringLiteral("AVARIA"), {}, {});
        QStringList operacoes;
        // Each formula is a "name=value" text. Only those whose name ends in OPERACAO are
        // collected, and section() with start 1 keeps all that follows the first "=", even if the
        // value had another one.
        for (const QString& par : f) {
            if (par.contains(QStringLiteral("OPERACAO=")))
                operacoes << par.section(QLatin1Char('='), 1);
        }
        EXPECT_EQ(operacoes, c.operacoes);
        // The group's initials are followed by the note number filled with zeros to six digits:
        // SAO and 9801 give SAO009801.
        EXPECT_TRUE(f.contains(QStringLiteral("NrRemessa=SAO009801")));
        EXPECT_TRUE(f.contains(QStringLiteral("CgcDest=123.456.789-09")));
        EXPECT_TRUE(f.contains(QStringLiteral("1DATA=01/03/26 01:00")));
        EXPECT_TRUE(f.contains(QStringLiteral("1RESULTADO=-")));
    }
    EXPECT_EQ(TRegistroOcorrencia::FormataCnpjCpf(QStringLiteral("11222333000181")), QStringLiteral("11.222.333/0001-81"));
    // A number with neither the 11 digits of a CPF nor the 14 of a CNPJ gives an empty text, not
    // the digits unformatted.
    EXPECT_EQ(TRegistroOcorrencia::FormataCnpjCpf(QStringLiteral("1234")), QString());
}

// A clerk keeps a new code of the type "DANOS" in the code register, registers it against an AWB,
// resolves it on the same save and finds each note's record; the record opens again from the
// lookup's key; then a note of the AWB is delivered on the delivery screen.
TEST_F(RegistroOcorrenciaTest, CaminhoDoAtendenteAwbResolvido)
{
    // The fixture does not delete this code, which the screen creates under a number of its own,
    // so one left by an earlier run is removed by its text.
    runScript("delete from dbo.codocorrencia where texto = 'QUEBRA';");
    // Gives the user the rights for the code register, where a code is about to be included.
    todosDireitosNivel3(QStringLiteral("Tabela"), QStringLiteral("Código Ocorrência"));
    {
        auto* cadastro = qobject_cast<TFCadCodOcorrencia*>(AbreFormularioPorNome(QStringLiteral("TFCadCodOcorrencia"), false));
        ASSERT_TRUE(cadastro);
        user::click(cadastro->Incluir);
        user::typeText(cadastro->Edit("TEXTO"), QStringLiteral("quebra"));
        user::click(cadastro->findChild<korv::ui::DBRadioGroup*>(QStringLiteral("RG_Providencia"))->button(1));
        user::click(cadastro->findChild<korv::ui::DBRadioGroup*>(QStringLiteral("RG_Responsabilidade"))->button(1));
        user::click(cadastro->Gravar);
        // A save that went well shows no message; if there is one, the rest of the path makes no
        // sense and the test stops.
        ASSERT_TRUE(hook.messages().isEmpty()) << hook.messages().join('|').toStdString();
        // The type is chosen by its id, 980, which the list keeps as the data of the entry
        // "DANOS".
        cadastro->cbTipoOcorrencia->setCurrentIndex(cadastro->cbTipoOcorrencia->findData(980));
        user::click(cadastro->Incluir1);
        EXPECT_EQ(cadastro->QryTipos->recordCount(), 1);
        cadastro->close();
        // Lets the closing of the register be carried out before the next screen is built.
        user::processEvents();
    }

    TFCadRegistroOcorrencia tela;
    tela.show();
    user::click(tela.Incluir);
    user::typeText(tela.EdtReclamante, QStringLiteral("CARLOS"), false);
    escolhe(tela.CbTpDoc, QStringLiteral("Conhecimento Aéreo"));
    // For an AWB the group field takes the carrier's initials; for notes and pick-ups it takes
    // those of the group.
    user::typeText(tela.Edt_Grupo, QStringLiteral("CAN"), false);
    user::typeText(tela.EdtNum_Doc, QStringLiteral("55500011"), false);
    // Has to be in place before Executar is clicked, as the dialog is answered while that click is
    // still running. The cast to a reference throws if another kind of dialog comes up.
    hook.answerDialog(QStringLiteral("TFRadioComboGeral"), [](QWidget& dialogo) {
        auto& tipos = dynamic_cast<TFRadioComboGeral&>(dialogo);
        tipos.cbLista->setCurrentIndex(tipos.cbLista->findText(QStringLiteral("DANOS")));
        user::click(tipos.BtnOk);
        return tipos.result();
    });
    user::click(tela.Executar);
    // The codes of the type "DANOS": 60 and 61 from the fixture, and QUEBRA, which was linked to
    // it just now.
    EXPECT_EQ(tela.cbOcorrencia->count(), 3);
    EXPECT_EQ(tela.DbGridNd->model()->rowCount(), 3);  // the AWB's notes, before anything is saved
    // The clerk types over what the code's default left in the lists.
    digitaSobre(tela.cbOcorrencia, QStringLiteral("QUEBRA"));
    digitaSobre(tela.CbSolucao, QStringLiteral("REALIZADA"));
    user::typeText(tela.MemoObs, QStringLiteral("caixa amassada"), false);
    // A resolved save asks for confirmation, so the answer is prepared before the click on Gravar.
    hook.answerMessageContaining(QStringLiteral("Deseja gravar a ocorrência como Resolvida?"), QMessageBox::Yes);
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.unanswered().empty()) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    // The label is made of parts joined by " - ", and section 2 is the third of them, the status.
    EXPECT_EQ(tela.LblStatus->text().section(QStringLiteral(" - "), 2), QStringLiteral("RESOLVIDA"));
    EXPECT_EQ(tela.DbGridNd->model()->rowCount(), 3);
    // QUEBRA received its number on the screen, so the items are matched through the text of the
    // code.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.romaneioitem i join dbo.codocorrencia c on c.codigo = i.codigo_ocorr "
                                      "where i.tipo_doc = 'E' and i.sac = 'E' and c.texto = 'QUEBRA'")),
              3);
    // The AWB's own remark has the text of the occurrence in front of it, while the notes get the
    // bare words typed. The two counts, 1 and 3, tell them apart.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.historico_ocorrencia where texto = 'QUEBRA - caixa amassada'")), 1);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.historico_ocorrencia where texto = 'caixa amassada'")), 3);
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.romaneioitem where tipo_doc = 'A' and reclamante = 'CARLOS'")), 1);

    // The key is read from the saved record, because its number was given by the server.
    const int grupo = tela.Registro()->Cabecalho.value(QStringLiteral("cod_grp_emp_origem")).toInt();
    const int numero = tela.Registro()->Cabecalho.value(QStringLiteral("numero_seq")).toInt();
    TFCadRegistroOcorrencia outra;
    // With a key set, PesquisarClick opens that record directly and shows no lookup.
    outra.setChaveOcorrencia(grupo, numero);
    outra.PesquisarClick();
    EXPECT_EQ(outra.EdtNum_Doc->text(), QStringLiteral("55500011"));
    EXPECT_EQ(outra.Edt_Grupo->text(), QStringLiteral("CAN"));
    EXPECT_EQ(outra.cbOcorrencia->currentText(), QStringLiteral("QUEBRA"));
    EXPECT_EQ(outra.CbSolucao->currentText(), QStringLiteral("REALIZADA"));

    // The note's occurrence is resolved: its delivery is recorded.
    hook.clear();
    auto* entrega = qobject_cast<TFDataEntregaND*>(AbreFormularioPorNome(QStringLiteral("TFDataEntregaND"), false));
    ASSERT_TRUE(entrega);
    user::clearText(entrega->Edt_Numero_ND);
    user::typeText(entrega->Edt_Numero_ND, QStringLiteral("9801"), false);
    // The exit handler is called by hand, as the text was typed without leaving the field, and it
    // has to run before the date and the receiver are filled in.
    entrega->Edt_Numero_NDExit();
    entrega->DataEntrega->setText(QStringLiteral("03/03/2026 09:00"));
    user::typeText(entrega->Recebedor, QStringLiteral("JOSE"), false);
    user::click(entrega->Atualizar);
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Data de Entrega Atualizada."));
    // The note goes from status "L" to "E" and keeps the receiver typed.
    EXPECT_EQ(valueToString(valor(QStringLiteral("select status || ext_recebedor from dbo.nota_despacho where numero_nd = 9801"))),
              QStringLiteral("EJOSE"));
    entrega->close();
    user::processEvents();
}

// The data a code requires: the issue's datum blocks a pending record, the solution's a resolved
// one; the remark lists them under "Dados Informados:" once; the record keeps them.
TEST_F(RegistroOcorrenciaTest, DadosRequeridosDoCodigo)
{
    // LACRE (981) applies to the issue only and RECEBEDOR (982) to the solution only, so each save
    // below lacks exactly one datum.
    runScript("insert into dbo.ocorrencia_dados_requeridos (id_dados_requeridos, ds_dados_requeridos, tp_aplica_emissao_ro, "
              "tp_aplica_solucao_ro) values (981, 'LACRE', true, false), (982, 'RECEBEDOR', false, true) on conflict do nothing;"
              "delete from dbo.codocorrencia_dados_requeridos where cod_ocorrencia = '60';"
              "insert into dbo.codocorrencia_dados_requeridos values ('60', 981, 1), ('60', 982, 2);");
    TRegistroOcorrencia registro(main());
    QStringList pedidos;
    QHash<QString, QString> respostas;
    // Stands in for the dialog: it notes at which stage it was asked and fills in the answers
    // known so far, leaving the others as they came. It holds references to pedidos and respostas,
    // which is why the answers can be added between saves.
    registro.tela.dadosRequeridos = [&](QList<DadoRequerido>& dados, bool resolvendo) {
        pedidos << (resolvendo ? QStringLiteral("solução") : QStringLiteral("emissão"));
        for (DadoRequerido& d : dados)
            d.valor = respostas.value(d.descricao, d.valor);
    };
    registro.Novo();
    ASSERT_EQ(registro.Executar(QStringLiteral("Nota de Despacho"), QStringLiteral("SAO"), QStringLiteral("9801")),
              TRegistroOcorrencia::Carga::Carregado);
    const EntradaOcorrencia pendente{.codigo = QStringLiteral("60"), .textoOcorrencia = QStringLiteral("AVARIA"),
                                     .observacao = QStringLiteral("cliente ligou")};
    // Refused because LACRE has no answer yet.
    EXPECT_FALSE(registro.Grava(pendente));
    respostas.insert(QStringLiteral("LACRE"), QStringLiteral("A123"));
    EXPECT_FALSE(registro.Grava(pendente));  // the dialog was open: the clerk saves again
    // The third attempt finds the datum filled in and saves without asking again, so pedidos holds
    // only the two requests before it.
    ASSERT_TRUE(registro.Grava(pendente)) << registro.UltimaMensagem.toStdString();
    EXPECT_EQ(pedidos, QStringList({QStringLiteral("emissão"), QStringLiteral("emissão")}));
    // RECEBEDOR is listed without a value: it belongs to the solution and does not hold up a
    // pending record.
    EXPECT_EQ(valueToString(valor(QStringLiteral("select texto from dbo.historico_ocorrencia where texto like 'AVARIA - %'"))),
              QStringLiteral("AVARIA - cliente ligou\nDados Informados:\n\nLACRE A123\nRECEBEDOR"));

    // Alterar opens the saved record for changes, and status 1 then turns the next save into a
    // resolved one.
    registro.Alterar();
    registro.StatusOcorrencia = 1;
    // The remark already has the heading and LACRE, as the clerk would find them on the screen.
    // The save must complete this list with RECEBEDOR and not put a second heading under it.
    const EntradaOcorrencia resolvida{.codigo = QStringLiteral("60"), .textoOcorrencia = QStringLiteral("AVARIA"),
                                      .solucao = QStringLiteral("REALIZADA"),
                                      .observacao = QStringLiteral("Dados Informados:\nLACRE A123")};
    EXPECT_FALSE(registro.Grava(resolvida));
    respostas.insert(QStringLiteral("RECEBEDOR"), QStringLiteral("JOSE"));
    // As at the issue, the save in which the datum is answered still returns false, and the one
    // after it goes through.
    EXPECT_FALSE(registro.Grava(resolvida));
    ASSERT_TRUE(registro.Grava(resolvida)) << registro.UltimaMensagem.toStdString();
    EXPECT_EQ(valueToString(valor(QStringLiteral("select texto from dbo.historico_ocorrencia order by seq desc limit 1"))),
              QStringLiteral("AVARIA - Dados Informados:\nLACRE A123\nRECEBEDOR JOSE"));
    // Both data stay with the record: the one given at the issue is not lost when the solution's
    // is added.
    EXPECT_EQ(valueToString(valor(QStringLiteral("select string_agg(cm_dados_requeridos, ',' order by id_dados_requeridos) "
                                                 "from dbo.romaneio_dados_requeridos"))),
              QStringLiteral("A123,JOSE"));
}

// A pick-up typed lists its notes in the ND grid at once.
TEST_F(RegistroOcorrenciaTest, ColetaDigitadaListaSuasNotas)
{
    hook.answerDialog(QStringLiteral("TFRadioComboGeral"), [](QWidget& dialogo) {
        auto& tipos = dynamic_cast<TFRadioComboGeral&>(dialogo);
        tipos.cbLista->setCurrentIndex(tipos.cbLista->findText(QStringLiteral("DANOS")));
        user::click(tipos.BtnOk);
        return tipos.result();
    });
    TFCadRegistroOcorrencia tela;
    tela.show();
    user::click(tela.Incluir);
    escolhe(tela.CbTpDoc, QStringLiteral("Ordem de Coleta"));
    user::typeText(tela.Edt_Grupo, QStringLiteral("SAO"), false);
    user::typeText(tela.EdtNum_Doc, QStringLiteral("9801"), false);
    user::click(tela.Executar);
    // Gravar is enabled only if the document was loaded, so this shows that Executar went through
    // before the grid is looked at.
    EXPECT_TRUE(tela.Gravar->isEnabled()) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    // Notes 9801 and 9802 belong to the pick-up; 9803 has none and must not appear.
    ASSERT_EQ(tela.DbGridNd->model()->rowCount(), 2);
    EXPECT_EQ(tela.Registro()->dsND->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 9801);
}

// The dialog of the required data opens wide enough to type each datum and tall enough for five
// of them, whole; a sixth scrolls.
TEST_F(RegistroOcorrenciaTest, DialogoDosDadosRequeridosMostraCadaDado)
{
    // Builds a dialog with the given count of data and runs the check while it is still open,
    // since its fields are destroyed on return.
    auto abre = [](int quantos, auto&& confere) {
        QList<DadoRequerido> dados;
        for (int i = 1; i <= quantos; ++i)
            dados.append({.id = i, .descricao = QStringLiteral("NOME DO CONFERENTE %1").arg(i), .emissao = true});
        TFCadRegistroOcorrenciaDadosRequeridos dialogo(dados, false);
        dialogo.show();
        // The sizes and the visible areas are right only after the pending layout and show events
        // have run.
        user::processEvents();
        confere(dialogo);
    };
    // visibleRegion() leaves out what a parent or a scroll area cuts off, so it equals the field's
    // rectangle only when no part is hidden.
    auto inteiro = [](const QWidget* w) { return w->visibleRegion().boundingRect() == w->rect(); };
    abre(1, [&](TFCadRegistroOcorrenciaDadosRequeridos& dialogo) {
        EXPECT_TRUE(inteiro(dialogo.Edits.at(0))) << dialogo.Edits.at(0)->visibleRegion().boundingRect().width();
        EXPECT_GE(dialogo.Edits.at(0)->width(), 200);
    });
    abre(5, [&](TFCadRegistroOcorrenciaDadosRequeridos& dialogo) {
        for (const QLineEdit* edit : dialogo.Edits)
            EXPECT_TRUE(inteiro(edit)) << edit->objectName().toStdString();
    });
    // Field 5 is the sixth one. Its being cut shows that the dialog stops growing after five and
    // scrolls instead.
    abre(6, [&](TFCadRegistroOcorrenciaDadosRequeridos& dialogo) {
        EXPECT_TRUE(inteiro(dialogo.Edits.at(0)));
        EXPECT_FALSE(inteiro(dialogo.Edits.at(5)));
    });
}

// A search drops the record being altered, even when its lookup is cancelled: the screen is left
// with nothing open.
TEST_F(RegistroOcorrenciaTest, PesquisarDescartaOQueSeAlteravaMesmoCancelada)
{
    const auto [grupo, numero, recusa] = grava(QStringLiteral("I"), 0, QStringLiteral("X"), {}, kItemND);
    ASSERT_EQ(recusa, QString());
    TFCadRegistroOcorrencia tela;
    tela.setChaveOcorrencia(grupo, numero);
    tela.PesquisarClick();
    ASSERT_EQ(tela.EdtNum_Doc->text(), QStringLiteral("9801"));
    // Puts the open record in alteration, the state that the search below has to drop.
    tela.Registro()->Alterar();
    // The lookup is closed without a choice.
    hook.answerDialog(QStringLiteral("TFPesqComplexaRomaneio"), [](QWidget& w) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(w);
        user::click(pesquisa.btnFechar);
        return pesquisa.result();
    });
    // No key is set this time, so this search goes through the lookup.
    tela.PesquisarClick();
    EXPECT_TRUE(hook.unanswered().empty());
    // Both the record and its action are dropped, so a later save cannot write to the record that
    // was open.
    EXPECT_FALSE(tela.Registro()->Aberto());
    EXPECT_EQ(tela.Registro()->Acao, QString());
    EXPECT_EQ(tela.EdtNum_Doc->text(), QString());
    EXPECT_FALSE(tela.Gravar->isEnabled());
}

// "&Resolver" closes the document's record with the solution and comment typed, and the screen
// shows it resolved; a remark is validated only where the code allows it.
TEST_F(RegistroOcorrenciaTest, ResolverEValidarRegistro)
{
    const auto [grupo, numero, recusa] = grava(QStringLiteral("I"), 0, QStringLiteral("X"), {}, kItemND);
    ASSERT_EQ(recusa, QString());
    TFCadRegistroOcorrencia tela;
    tela.setChaveOcorrencia(grupo, numero);
    tela.PesquisarClick();
    // The dialog is used twice while open: the first click is refused and leaves it there, and the
    // second closes it with the solution chosen.
    hook.answerDialog(QStringLiteral("TFResolverRegistroOcorrencia"), [](QWidget& w) {
        auto& dialogo = dynamic_cast<TFResolverRegistroOcorrencia&>(w);
        user::click(dialogo.BtnResolver);  // no solution: refused, the dialog stays
        escolhe(dialogo.CbSolucao, QStringLiteral("DEVOLVIDA"));
        user::typeText(dialogo.MemoComentarios, QStringLiteral("voltou ao remetente"));
        user::click(dialogo.BtnResolver);
        return dialogo.result();
    });
    user::click(tela.btnResolver);
    // Exactly one message, from the click without a solution; the click that resolves gives none.
    EXPECT_EQ(hook.messages(), QStringList({QStringLiteral("Selecione uma das soluções da lista.")}));
    EXPECT_EQ(tela.CbSolucao->currentText(), QStringLiteral("DEVOLVIDA"));
    EXPECT_EQ(tela.LblStatus->text().section(QStringLiteral(" - "), 2), QStringLiteral("RESOLVIDA"));
    // Closing a pending record writes only the 29, without a 28 for an alteration.
    EXPECT_EQ(historico(QStringLiteral("E"), 9801), QStringLiteral("29"));

    runScript("update dbo.codocorrencia set tp_nao_permite_validacao = true where codigo = '60';");
    // The call reports the refusal as a message and raises no exception.
    EXPECT_EQ(valueToString(valor(QStringLiteral("select ret_msg from dbo.stored_valida_ro(:g, :n, 1, true)"), {grupo, numero})),
              QStringLiteral("A ocorrência nº 60 não permite validação."));
    // Must go back to false here: the fixture updates the text, the providence and the inactive
    // flag of code 60 but not this one, so it would stay on for the tests that follow.
    runScript("update dbo.codocorrencia set tp_nao_permite_validacao = false where codigo = '60';");
    EXPECT_EQ(valueToString(valor(QStringLiteral("select ret_msg from dbo.stored_valida_ro(:g, :n, 1, true)"), {grupo, numero})),
              QString());
    // The validation is kept on the remark itself, with the name of the session's user.
    EXPECT_EQ(valueToString(valor(QStringLiteral("select usua_validacao from dbo.historico_ocorrencia where numero_seq = :n and seq = 1"),
                                  {numero})),
              QStringLiteral("OPERADOR"));
}

// A solution other than INDENIZADA cancels the document's indemnity; the indemnity screen opens a
// document's indemnity with "Incluir" disabled, or starts a new one filled from the document, which
// stays shown and may be corrected.
TEST_F(RegistroOcorrenciaTest, IndenizacaoDoDocumento)
{
    todosDireitosNivel3(QStringLiteral("SAC"), QStringLiteral("Lançamento de Ocorrência"));
    // An open indemnity ("P") of note 9801, the document that is about to be resolved with another
    // solution.
    runScript("insert into dbo.indenizadas (tp_doc, sig_doc, num_doc, vl_indenizacao, status) values ('E', 'SAO', '9801', 120, 'P');");
    const auto [grupo, numero, recusa] = grava(QStringLiteral("I"), 0, QStringLiteral("E"), QStringLiteral("DEVOLVIDA"), kItemND);
    ASSERT_EQ(recusa, QString());
    // The indemnity row is kept and only its status changes, from "P" to "C".
    EXPECT_EQ(valueToString(valor(QStringLiteral("select string_agg(status, '') from dbo.indenizadas"))), QStringLiteral("C"));

    TFCadIndenizadas existente;
    // Even a cancelled indemnity counts as the document's own: the screen opens it and does not
    // offer a new one.
    existente.AbreIndenizacao(QStringLiteral("Nota de Despacho"), QStringLiteral("SAO"), QStringLiteral("9801"));
    EXPECT_FALSE(existente.Incluir->isEnabled());
    EXPECT_EQ(existente.CbStatus->currentText(), QStringLiteral("Cancelada"));

    TFCadIndenizadas nova;
    // isVisible() is false for each widget of a window that is not shown, so without this the two
    // checks on hidden buttons would prove nothing.
    nova.show();
    // The pick-up has the same group and number as the note above but is another type of document,
    // so the note's indemnity is not taken for its own.
    nova.AbreIndenizacao(QStringLiteral("Ordem de Coleta"), QStringLiteral("SAO"), QStringLiteral("9801"));
    ASSERT_TRUE(nova.Incluir->isEnabled());
    EXPECT_FALSE(nova.Excluir->isVisible());
    EXPECT_FALSE(nova.Pesquisar->isVisible());
    user::click(nova.Incluir);
    EXPECT_EQ(nova.EdtTipoDoc->text() + nova.EdtSigDoc->text() + nova.EdtNumDoc->text(), QStringLiteral("Ordem de ColetaSAO9801"));
    // The clerk corrects the number before saving.
    user::clearText(nova.EdtNumDoc);
    user::typeText(nova.EdtNumDoc, QStringLiteral("9802"));
    user::clearText(nova.Controle(QStringLiteral("VL_INDENIZACAO")));
    user::typeText(nova.Controle(QStringLiteral("VL_INDENIZACAO")), QStringLiteral("250,50"));
    user::click(nova.Gravar);
    EXPECT_TRUE(hook.unanswered().empty()) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    // The parts are "C" for the pick-up, SAO, the corrected number 9802, the status "P", the
    // remark "N", the amount typed as 250,50 and the user who included it.
    EXPECT_EQ(valueToString(valor(QStringLiteral("select tp_doc || sig_doc || num_doc || status || observacao || vl_indenizacao::text "
                                                 "|| usua_inclusao from dbo.indenizadas where tp_doc = 'C'"))),
              QStringLiteral("CSAO9802PN250.5000OPERADOR"));
    // After the save the document has its indemnity, so a second one cannot be started.
    EXPECT_FALSE(nova.Incluir->isEnabled());
    EXPECT_EQ(nova.EdtTipoDoc->text() + nova.EdtSigDoc->text() + nova.EdtNumDoc->text(), QStringLiteral("Ordem de ColetaSAO9802"));
}

// The indemnity report's heading and filters: "Todos" without a period or sender; the period's
// dates and the looked-up sender's name otherwise.
TEST_F(RegistroOcorrenciaTest, RelatorioDeIndenizacoes)
{
    TFRelIndenizacoes tela;
    {
        // Built before any filter is touched, this report shows the defaults. The inner block lets
        // the same name be used again below.
        const auto relatorio = tela.MontaRelatorio();
        EXPECT_EQ(relatorio.parametro(QStringLiteral("dt_ini")).toString(), QString());
        // The formula's text includes its quotation marks, as it is a string literal of the
        // report.
        EXPECT_EQ(relatorio.definicao().formulas.value(QStringLiteral("periodo")).texto(), QStringLiteral("\"TODOS\""));
        EXPECT_EQ(relatorio.definicao().formulas.value(QStringLiteral("remetente")).texto(), QStringLiteral("\"TODOS\""));
    }
    // The period is typed from its first position (the mask's "à" sits between the dates).
    tela.EdtPeriodo->setFocus();
    tela.EdtPeriodo->setCursorPosition(0);
    // Only the digits are typed, 01032026 and then 31032026, and the mask supplies the slashes and
    // the "à". Qt's digit keys follow one another, so adding the digit to Key_0 gives the right
    // key.
    for (const QChar c : QStringLiteral("0103202631032026"))
        user::pressKey(tela.EdtPeriodo, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("11222333000181"));
    user::click(&tela, QStringLiteral("SB_Cgc"));
    user::click(tela.RbConclusao);
    const auto relatorio = tela.MontaRelatorio();
    EXPECT_EQ(relatorio.parametro(QStringLiteral("filtro")).toString(), QStringLiteral("1"));
    EXPECT_EQ(relatorio.parametro(QStringLiteral("dt_fim")).toString(), QStringLiteral("31/03/2026"));
    // Only the end of the text is compared, because the words in front of the dates are not the
    // subject here.
    EXPECT_TRUE(relatorio.definicao().formulas.value(QStringLiteral("periodo")).texto().endsWith(
        QStringLiteral(" DE 01/03/2026 A 31/03/2026\"")));
    EXPECT_TRUE(relatorio.definicao().formulas.value(QStringLiteral("remetente")).texto().startsWith(
        QStringLiteral("\"11222333000181 - ACME")));
}

}  // namespace

namespace {

// An NF typed lists its notes with the group each note belongs to.
TEST_F(RegistroOcorrenciaTest, NotaFiscalDigitadaMostraOGrupoDaNota)
{
    // Links the invoice 77001 to note 9801, the only way the screen can get from one to the other.
    runScript("insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, "
              "data_notafiscal, valor_notafiscal) values (1, 9801, 1, '77001', '2026-03-01', 500) on conflict do nothing;");
    auto& tela = *qobject_cast<TFCadRegistroOcorrencia*>(AbreFormularioPorNome(QStringLiteral("TFCadRegistroOcorrencia"), false));
    user::click(tela.Incluir);
    escolhe(tela.CbTpDoc, QStringLiteral("Nota Fiscal"));
    user::typeText(tela.Edt_Grupo, QStringLiteral("SAO"), false);
    user::typeText(tela.EdtNum_Doc, QStringLiteral("77001"), false);
    user::click(tela.Executar);
    QAbstractItemModel* grade = tela.DbGridNd->model();
    ASSERT_EQ(grade->rowCount(), 1) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    // Column 4 is read by position below, so its heading is checked first; a change in the order
    // of the columns stops the test here.
    ASSERT_EQ(grade->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Grupo"));
    EXPECT_EQ(grade->index(0, 1).data().toString(), QStringLiteral("9801"));
    EXPECT_EQ(grade->index(0, 4).data().toString(), QStringLiteral("1"));
}

// A record saved pending is found by Pesquisar blank, by its note and by its own number, and opens;
// the blank search counts its 50 newest within the kind, so records do not push manifests out.
TEST_F(RegistroOcorrenciaTest, RegistroPendenteEncontradoPelaPesquisa)
{
    const auto [grupo, numero, recusa] = grava(QStringLiteral("I"), 0, QStringLiteral("X"), {}, kItemND);
    ASSERT_EQ(recusa, QString());
    // Sets the global group's initials before the lookup is opened.
    SiglaGrupoEmpresa = QStringLiteral("SAO");
    QStringList achados;
    // The number is copied into the lambda under its own name because it comes from a structured
    // binding, which C++17 does not allow a lambda to capture directly.
    hook.answerDialog(QStringLiteral("TFPesqComplexaRomaneio"), [&, numero = numero](QWidget& w) {
        auto& pesquisa = dynamic_cast<TFPesqComplexaRomaneio&>(w);
        // Empties both fields before each search, so that only one criterion is in force, then
        // counts how many times the record appears in the whole result.
        auto procura = [&](int edit, const QString& texto) {
            user::clearText(pesquisa.Edt(1));
            user::clearText(pesquisa.Edt(2));
            if (!texto.isEmpty())
                user::typeText(pesquisa.Edt(edit), texto);
            user::click(pesquisa.BotaoPesquisa);
            int vezes = 0;
            // The comparison yields 0 or 1 and is added up, so a record listed twice would show as
            // 2.
            for (pesquisa.QrySelecao->first(); !pesquisa.QrySelecao->eof(); pesquisa.QrySelecao->next())
                vezes += pesquisa.QrySelecao->fieldByName(QStringLiteral("NUMERO_SEQ")).asInteger() == numero;
            achados << QString::number(vezes);
        };
        procura(1, {});
        procura(2, QStringLiteral("9801"));
        procura(1, QString::number(numero));
        // The last search was by the record's own number, so the selection confirmed is that
        // record.
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    TFCadRegistroOcorrencia tela;
    EXPECT_TRUE(korv::ui::hasReadOnlyLook(tela.EdtTranspGrupo)) << "the group's name is filled, not typed";
    tela.PesquisarClick();
    // One for each search: a 0 would be a record not found and a 2 a repeated one.
    EXPECT_EQ(achados.join(','), QStringLiteral("1,1,1")) << "blank, by note, by number";
    EXPECT_TRUE(tela.Registro()->Aberto());
    EXPECT_EQ(tela.EdtNum_Doc->text(), QStringLiteral("9801"));

    // One manifest numbered 7000, then 60 occurrence records with higher numbers. If the 50 newest
    // were taken before separating the kinds, they would all be occurrence records and the
    // manifest would be missing.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status) values (1, 7000, 'R', 'L');"
              "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status) "
              "select 1, n, 'O', 'X' from generate_series(7001, 7060) n");
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.stored_pesquisa_romaneio(1, null, 'R', null, null, null, 1, 1) "
                                      "where numero_seq = 7000")),
              1);
    // There are at least 61 occurrence records by now, and the blank search stops at 50.
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.stored_pesquisa_romaneio(1, null, 'O', null, null, null, 1, 1)")),
              50);
    // The manifest has to be removed here, since the fixture deletes only records of kind "O" and
    // 7000 would be in the way of the next run's insert.
    runScript("delete from dbo.romaneio where numero_seq between 7000 and 7060");
}

// A search that finds nothing leaves the status of the record shown before blank.
TEST_F(RegistroOcorrenciaTest, PesquisaSemRegistroNaoMostraStatusAnterior)
{
    const auto [grupo, numero, recusa] = grava(QStringLiteral("I"), 0, QStringLiteral("X"), {}, kItemND);
    ASSERT_EQ(recusa, QString());
    TFCadRegistroOcorrencia tela;
    tela.setChaveOcorrencia(grupo, numero);
    tela.PesquisarClick();
    // Makes sure that there was a status to clear; otherwise the empty label below would prove
    // nothing.
    ASSERT_EQ(tela.LblStatus->text().section(QStringLiteral(" - "), 2), QStringLiteral("PENDENTE"));
    hook.answerDialog(QStringLiteral("TFPesqComplexaRomaneio"), [](QWidget& w) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(w);
        user::click(pesquisa.btnFechar);
        return pesquisa.result();
    });
    tela.PesquisarClick();
    EXPECT_EQ(tela.LblStatus->text(), QString());
    EXPECT_EQ(tela.BtnStatus->text(), QString());
}

// On the demo data a clerk can register an occurrence on a demo note: its type lists the codes of
// an absent consignee and of an address not found.
TEST_F(RegistroOcorrenciaTest, DadosDeDemonstracaoPermitemRegistrarOcorrencia)
{
    // Takes the lowest note of group 1 outside the fixture's own three, so the note comes from the
    // demo data.
    const QString nota = valueToString(valor(QStringLiteral(
        "select min(numero_nd) from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd not between 9801 and 9803")));
    ASSERT_FALSE(nota.isEmpty());
    QStringList tiposOferecidos;
    // The types are copied while the dialog is open, as its list cannot be read after it has
    // closed.
    hook.answerDialog(QStringLiteral("TFRadioComboGeral"), [&tiposOferecidos](QWidget& dialogo) {
        auto& tipos = dynamic_cast<TFRadioComboGeral&>(dialogo);
        for (int i = 0; i < tipos.cbLista->count(); ++i)
            tiposOferecidos << tipos.cbLista->itemText(i);
        tipos.cbLista->setCurrentIndex(tipos.cbLista->findText(QStringLiteral("DIFICULDADE NA ENTREGA")));
        user::click(tipos.BtnOk);
        return tipos.result();
    });
    TFCadRegistroOcorrencia tela;
    tela.show();
    user::click(tela.Incluir);
    user::typeText(tela.Edt_Grupo, QStringLiteral("SAO"), false);
    user::typeText(tela.EdtNum_Doc, nota, false);
    user::click(tela.Executar);
    EXPECT_TRUE(tiposOferecidos.contains(QStringLiteral("DIFICULDADE NA ENTREGA"))) << tiposOferecidos.join('|').toStdString();
    QStringList codigos;
    for (int i = 0; i < tela.cbOcorrencia->count(); ++i)
        codigos << tela.cbOcorrencia->itemData(i).toString();
    // Sorted because the order of the list does not matter here, only which codes it has.
    codigos.sort();
    EXPECT_EQ(codigos.join(','), QStringLiteral("50,51")) << hook.messages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(tela.Gravar->isEnabled());
}

// A document's occurrences for the delivery reports: any code counts, the late-delivery excuse
// only the tolerant ones, and a note of another group has its own; the report's user check.
TEST_F(RegistroOcorrenciaTest, OcorrenciasDoDocumentoEUsuarioDoRelatorio)
{
    // Record 99002 has four items: codes 13 and 50 on note 9901 of group 1, code 13 on note 9902
    // of group 2, and an item without a code on note 9902 of group 1.
    runScript("insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status) values (1, 99002, 'O', 'X');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, "
              "codigo_ocorr) values (1, 99002, 1, 1, '9901', 'E', '13'), (1, 99002, 2, 1, '9901', 'E', '50'), "
              "(1, 99002, 3, 2, '9902', 'E', '13'), (1, 99002, 4, 1, '9902', 'E', null);");
    // Note 9901 of group 1 counts 2, of which only code 50 is tolerant. Note 9902 of group 2
    // counts 1 and has no excuse, as 13 is not tolerant. The same number in group 1 counts 0,
    // since an item without a code is no occurrence, and group 3 has nothing under 9901.
    struct Caso {
        int grupo;
        const char* nd;
        int todas, toleradas;
    } casos[] = {{1, "9901", 2, 1}, {2, "9902", 1, 0}, {1, "9902", 0, 0}, {3, "9901", 0, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nd);
        EXPECT_EQ(valor(QStringLiteral("select dbo.possueocorrencia('E', '', :g, :n)"), {c.grupo, QLatin1String(c.nd)}).toInt(), c.todas);
        EXPECT_EQ(valor(QStringLiteral("select dbo.possueocorrenciacomtolerancia('E', '', :g, :n)"), {c.grupo, QLatin1String(c.nd)}).toInt(),
                  c.toleradas);
    }
    // The name is matched whatever its case, and group 0 accepts the user without asking for a
    // particular group. OPERADOR is refused for group 2, and an unknown name is refused even with
    // group 0.
    struct Usuario {
        const char* nome;
        int grupo;
        const char* retorna;
    } usuarios[] = {{"operador", 1, "SIM"}, {"OPERADOR", 0, "SIM"}, {"OPERADOR", 2, "NÃO"}, {"NINGUEM", 0, "NÃO"}};
    for (const Usuario& u : usuarios)
        EXPECT_EQ(valor(QStringLiteral("select retorna from dbo.stored_fk_modelousua(:u, :g)"), {QLatin1String(u.nome), u.grupo}).toString(),
                  QString::fromUtf8(u.retorna))
            << u.nome << " " << u.grupo;
}

}  // namespace

