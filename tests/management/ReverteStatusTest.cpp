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

// SetUp rebuilds the same documents before every test, so a revert done in one test does not
// change where the next one starts.
class ReverteStatusTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        // The right is granted by default; the test of the refusal takes it away again afterwards.
        direitoMenu(S("S"));
        // Every document reaches its status the way its own processes move it, so that what it
        // records of its earlier statuses is what they leave behind.
        runScript(S(
            "delete from dbo.reverte_status_log;"
            "delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd between 7201 and 7203;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status) "
            "values (1, 7201, 'SAO', '2026-01-05', 'L'), (1, 7202, 'SAO', '2026-01-05', 'L'), "
            "(1, 7203, 'SAO', '2026-01-05', 'L');"
            "update dbo.nota_despacho set status = 'R' where cod_grupoempresa = 1 and numero_nd = 7201;"
            "update dbo.nota_despacho set status = 'E', ext_data_entrega_realizada = '2026-01-06 10:00', "
            "ext_recebedor = 'JOSE' where cod_grupoempresa = 1 and numero_nd = 7201;"
            "update dbo.nota_despacho set status = 'C' where cod_grupoempresa = 1 and numero_nd = 7202;"
            "delete from dbo.coleta where cod_grupoempresa = 1 and numero_coleta in (7201, 7202);"
            "insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, data_hora_realizada) "
            "values (1, 7201, 'E', '2026-01-05 09:00'), (1, 7202, 'C', null);"
            "delete from dbo.awb where sig_transportadora = 'CAN' and awb like '777000%';"
            "insert into dbo.awb (awb, sig_transportadora, status, dh_baixa, ds_userbaixa, cod_grp_emp_rol, numero_seq_rol) "
            "values ('77700011', 'CAN', 'E', '2026-01-07', 'BAIXOU', null, null), "
            "('77700012', 'CAN', 'E', '2026-01-07', 'BAIXOU', 1, 7201), ('77700013', 'CAN', 'C', null, null, null, null);"
            "delete from dbo.romaneioitem where cod_grp_emp_origem = 1 and numero_seq between 7201 and 7203;"
            "delete from dbo.romaneio where cod_grp_emp_origem = 1 and numero_seq between 7201 and 7203;"
            "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, status, tp_rol, resp_baixa, dh_baixa) "
            "values (1, 7201, 'E', 'R', 'BAIXOU', '2026-01-07'), (1, 7202, 'C', 'R', null, null), "
            "(1, 7203, 'E', 'O', null, null);"
            "delete from dbo.fatura where cod_grupoempresa = 1 and numero_fat between 97201 and 97204;"
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf) "
            "select 1, n, (select min(codigo_cnpj_cpf) from dbo.cliente) from generate_series(97201, 97204) n;"
            "update dbo.fatura set status_pcbi = 'T' where cod_grupoempresa = 1 and numero_fat = 97201;"
            "update dbo.fatura set status_pcbi = 'B', data_acao_baixa = '2026-01-08', baixa_usuario = 'BAIXOU' "
            "where cod_grupoempresa = 1 and numero_fat in (97201, 97202);"
            "update dbo.fatura set status_pcbi = 'I', data_acao_inadimplencia = '2026-01-08', "
            "inadimplencia_usuario = 'BAIXOU' where cod_grupoempresa = 1 and numero_fat = 97203;"
            "update dbo.fatura set status_pcbi = 'C' where cod_grupoempresa = 1 and numero_fat = 97204;"
            "delete from dbo.faturacia where sig_transportadora = 'CAN' and fatura = 'F7201';"
            "insert into dbo.faturacia (sig_transportadora, fatura, status, pago_por, data_hora_pagamento) "
            "values ('CAN', 'F7201', 'P', 'PAGOU', '2026-01-09');"));
    }
    // Writes the menu right of OPERADOR in group 1. It is an upsert, so a test can call it again
    // after SetUp to replace "S" with "N".
    void direitoMenu(const QString& valor)
    {
        // The insert names no columns, so its values depend on the column order of the table.
        adminExecute(S("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Operação', "
                       "'Reverter Status', :v) on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, "
                       "desc_nivel3) do update set enabled_menu = excluded.enabled_menu"),
                     {valor});
    }
    // Runs one revert and returns the procedure's answer. A refusal by rule comes back as text,
    // while a user without the menu right gets an exception. The number is passed as text so that
    // a malformed one such as "72A" can reach the procedure.
    QString reverte(int tipo, const QString& grupo, const QString& numero)
    {
        return valor(S("select retmsg from dbo.stored_reverte_status(:t, :g, :n, '', '', '')"), {tipo, grupo, numero})
            .toString();
    }
};

// The cases run in order: a document reverted twice shows the step before the step before.
TEST_F(ReverteStatusTest, UmPassoAtrasPorTipo)
{
    // Each query below folds a document's state into one string, such as "R/-/-". The coalesce
    // calls matter because a null joined with || would make the whole string null; the dash then
    // proves that the field was cleared.
    const char* nd = "select status || '/' || coalesce(ext_recebedor, '-') || '/' || "
                     "coalesce(ext_data_entrega_realizada::text, '-') from dbo.nota_despacho where numero_nd = %1";
    const char* coleta = "select status || '/' || coalesce(data_hora_realizada::text, '-') from dbo.coleta "
                         "where numero_coleta = %1";
    // The number is quoted here and for the carrier's invoice, where it is text (F7201), and left
    // bare in the queries on numeric columns.
    const char* awb = "select status || '/' || coalesce(ds_userbaixa, '-') || '/' || coalesce(dh_baixa::text, '-') "
                      "from dbo.awb where sig_transportadora = 'CAN' and awb = '%1'";
    const char* rol = "select status || '/' || coalesce(resp_baixa, '-') from dbo.romaneio "
                      "where cod_grp_emp_origem = 1 and numero_seq = %1";
    // Settlement and bad debt keep user and date in separate columns. Taking whichever is filled
    // lets one query serve both, and a dash means that both are empty.
    const char* fatura = "select status_pcbi || '/' || coalesce(baixa_usuario, inadimplencia_usuario, '-') || '/' || "
                         "coalesce(coalesce(data_acao_baixa, data_acao_inadimplencia)::text, '-') from dbo.fatura "
                         "where cod_grupoempresa = 1 and numero_fat = %1";
    const char* faturaCia = "select status || '/' || coalesce(pago_por, '-') || '/' || "
                            "coalesce(data_hora_pagamento::text, '-') from dbo.faturacia where fatura = '%1'";
    struct Caso {
        // The kind of document as the procedure numbers it, for example 0 for a dispatch note, 2
        // for a waybill and 6 for an invoice.
        int tipo;
        // The group's initials, or the carrier's code for waybills and carrier invoices (CAN).
        const char* grupo;
        const char* numero;
        // For a refusal, a piece of the message is enough.
        const char* resposta;  // empty: reverted
        // Null when there is no document to read back, as with an unknown number or a kind that is
        // refused outright.
        const char* sqlDepois;
        const char* depois;
    };
    // Order matters where a document appears more than once. Waybill 77700011 has no manifest and
    // goes E, T, L before it is refused; 77700012 points to manifest 7201 and goes E, R, T.
    // Invoice 97201 was protested before it was settled, so it passes through T on its way to P,
    // while 97202 goes straight there. Manifest 7203 exists but has type O, and is answered as not
    // found.
    const std::vector<Caso> casos = {
        // A delivered note goes back to the manifest it was on, without the delivery; once.
        {0, "sao", "7201", "", nd, "R/-/-"},
        {0, "SAO", "7201", "não tem status anterior a R registrado", nd, "R/-/-"},
        {0, "SAO", "7202", "cancelada não pode ser revertida", nd, "C/-/-"},
        {0, "SAO", "7203", "O status atual (L) não pode ser revertido.", nd, "L/-/-"},
        {1, "SAO", "7201", "", coleta, "L/-"},
        {1, "SAO", "7202", "cancelada não pode ser revertida", coleta, "C/-"},
        // A waybill delivered on a manifest goes back onto it; one delivered directly to transfer.
        {2, "CAN", "77700011", "", awb, "T/-/-"},
        {2, "CAN", "77700011", "", awb, "L/-/-"},
        {2, "CAN", "77700011", "O status atual (L) não pode ser revertido.", awb, "L/-/-"},
        {2, "CAN", "77700012", "", awb, "R/-/-"},
        {2, "CAN", "77700012", "", awb, "T/-/-"},
        {2, "CAN", "77700013", "cancelado não pode ser revertido", awb, "C/-/-"},
        {4, "SAO", "7201", "", rol, "L/-"},
        {4, "SAO", "7202", "estornado não pode ser revertido", rol, "C/-"},
        {4, "SAO", "7203", "Documento não encontrado.", rol, "E/-"},
        // Settled after a protest: protested again, then pending; settled or bad debt from pending.
        {6, "SAO", "97201", "", fatura, "T/-/-"},
        {6, "SAO", "97201", "", fatura, "P/-/-"},
        {6, "SAO", "97202", "", fatura, "P/-/-"},
        {6, "SAO", "97203", "", fatura, "P/-/-"},
        {6, "SAO", "97203", "O status atual (P) não pode ser revertido.", fatura, "P/-/-"},
        {6, "SAO", "97204", "Fatura cancelada não pode ser revertida.", fatura, "C/-/-"},
        {9, "CAN", "F7201", "", faturaCia, "L/-/-"},
        {9, "CAN", "F7201", "O status atual (L) não pode ser revertido.", faturaCia, "L/-/-"},
        {0, "SAO", "999999", "Documento não encontrado.", nullptr, nullptr},
        {0, "SAO", "72A", "Número do documento inválido.", nullptr, nullptr},
        {0, "XYZ", "7201", "Grupo XYZ não cadastrado.", nullptr, nullptr},
        {7, "SAO", "1", "Pedido - VEV", nullptr, nullptr},
        {10, "SAO", "1", "FOPAG", nullptr, nullptr},
        {3, "SAO", "1", "Nota Fiscal", nullptr, nullptr},
    };
    for (const Caso& caso : casos) {
        // The expected answer is part of the trace because kind and number alone do not identify a
        // case that repeats a document.
        SCOPED_TRACE(std::to_string(caso.tipo) + " " + caso.numero + " " + caso.resposta);
        const QString resposta = reverte(caso.tipo, S(caso.grupo), S(caso.numero));
        // Success needs its own exact comparison: every string contains the empty one, so the
        // check used for refusals would accept any message here.
        if (*caso.resposta == '\0')
            EXPECT_EQ(resposta, "");
        else
            EXPECT_TRUE(resposta.contains(S(caso.resposta))) << resposta.toStdString();
        // The state is read after refusals too, which shows that a refused revert changed nothing.
        if (caso.sqlDepois)
            EXPECT_EQ(valor(S(caso.sqlDepois).arg(S(caso.numero))).toString(), S(caso.depois));
    }
    // SetUp emptied the log, so it must hold exactly the twelve steps that succeeded, in the order
    // they ran. The refused cases leave no line, and each line names the user who did the revert.
    EXPECT_EQ(valor(S("select string_agg(tipo || ':' || status_de || '>' || status_para || ':' || usuario, ',' "
                      "order by id) from dbo.reverte_status_log"))
                  .toString(),
              S("0:E>R:OPERADOR,1:E>L:OPERADOR,2:E>T:OPERADOR,2:T>L:OPERADOR,2:E>R:OPERADOR,2:R>T:OPERADOR,"
                "4:E>L:OPERADOR,6:B>T:OPERADOR,6:T>P:OPERADOR,6:B>P:OPERADOR,6:I>P:OPERADOR,9:P>L:OPERADOR"));
}

TEST_F(ReverteStatusTest, SemDireitoNoMenuRecusado)
{
    // Replaces the "S" written by SetUp before the procedure is called.
    direitoMenu(S("N"));
    EXPECT_THROW(reverte(0, S("SAO"), S("7201")), std::exception);
    // The note is still delivered and nothing was logged, so the refusal came before any change
    // took hold.
    EXPECT_EQ(valor(S("select status from dbo.nota_despacho where numero_nd = 7201")).toString(), "E");
    EXPECT_EQ(valor(S("select count(*) from dbo.reverte_status_log")).toInt(), 0);
}

// Liberar without a kind calls nothing; the prefix list shows for "Pedido - VEV" only and
// follows the group typed (a stale list sent another group's prefix).
TEST_F(ReverteStatusTest, TelaTipoEPrefixos)
{
    // One prefix for each of two groups, so that changing the group must change the list. Rows
    // left by an interrupted run do not stop the insert.
    adminExecute(S("insert into dbo.prefixo (id_prefixo, cd_prefixo, cod_grupoempresa) values "
                   "(17, 'PSAO', 1), (18, 'PBHZ', 2) on conflict do nothing"));
    auto& tela = abre<TFReverteStatus>(S("TFReverteStatus"));
    EXPECT_EQ(tela.windowTitle(), S("Reverter"));
    EXPECT_FALSE(tela.cbPrefixo->isVisible());
    // Pressed before any kind is chosen; the exact comparison also shows that no other message
    // came up.
    user::click(tela.Executar);
    EXPECT_EQ(msgs(), "Informe o tipo de documento!");

    // The position in the combo matches the procedure's kind: 7 is "Pedido - VEV" here and in the
    // cases above.
    tela.CbTpDoc->setCurrentIndex(7);
    EXPECT_TRUE(tela.cbPrefixo->isVisible());
    // Typed in lower case, and the prefix of group SAO is still found.
    user::typeText(tela.Edt_Grupo, S("sao"));
    EXPECT_TRUE(tela.cbPrefixo->findText(S("PSAO")) >= 0);
    // The field is cleared first because typing adds to what is already there.
    user::clearText(tela.Edt_Grupo);
    user::typeText(tela.Edt_Grupo, S("BHZ"));
    EXPECT_EQ(tela.cbPrefixo->findText(S("PSAO")), -1) << "the list follows the group";
    EXPECT_TRUE(tela.cbPrefixo->findText(S("PBHZ")) >= 0);

    // Drops the earlier messages, so that msgs() below shows only what this click produced.
    hook.clear();
    user::typeText(tela.EdtLoc, S("123"));
    user::click(tela.Executar);
    // The procedure's refusal of this kind has to reach the user through the screen.
    EXPECT_TRUE(msgs().find("Pedido - VEV") != std::string::npos) << msgs();

    // Going back to a dispatch note must hide the prefix list again.
    tela.CbTpDoc->setCurrentIndex(0);
    EXPECT_FALSE(tela.cbPrefixo->isVisible());
    hook.clear();
    user::clearText(tela.Edt_Grupo);
    user::typeText(tela.Edt_Grupo, S("SAO"));
    user::clearText(tela.EdtLoc);
    user::typeText(tela.EdtLoc, S("7201"));
    user::click(tela.Executar);
    // Note 7201 is in status E from SetUp, so the step is possible, and the screen turns the
    // procedure's empty answer into this message.
    EXPECT_EQ(msgs(), "Status Revertido com Sucesso!");
    // SetUp does not remove the prefixes, so the test takes out its own rows.
    adminExecute(S("delete from dbo.prefixo where id_prefixo in (17, 18)"));
}

}  // namespace
