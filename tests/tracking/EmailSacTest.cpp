// The customer-service mail of an occurrence record: the records a subject names, the greeting
// and the attachments' names; who a notification goes to; the mailbox drained (filed, discarded,
// kept when it cannot be filed); and a clerk notifying the payer's contacts, fetching the reply
// and deleting it on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QFile>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QRegularExpression>
#include <QThread>
#include <libpq-fe.h>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UComporMail.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/net/Pop3.h"
#include "platform/office/Zip.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/tracking/ServidorPop3Teste.h"
#include "tracking/UAbaEmailSac.h"
#include "tracking/UCadRegistroOcorrencia.h"
#include "tracking/UEmailSac.h"

namespace {

using korv::db::valueToString;

TEST(EmailSacTextos, RegistrosQueOAssuntoNomeia)
{
    struct Caso {
        const char* assunto;
        QList<RegistroDoAssunto> esperado;
    } casos[] = {
        {"RE: SAC-SAO-1234 - ACME", {{"SAO", 1234}}},
        {"SAC-SAO-12 - ida / RES: SAC-RIO-34 - volta", {{"SAO", 34}, {"RIO", 34}}},
        {"SAC-SAO-1234 - ACME FILIAL 2", {{"SAO", 2}}},
        {"Pedido de cotação", {}},
        {"SAC-SAO- sem número", {{"SAO", 0}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.assunto);
        const QList<RegistroDoAssunto> r = RegistrosDoAssunto(QString::fromUtf8(c.assunto));
        ASSERT_EQ(r.size(), c.esperado.size());
        for (qsizetype i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r.at(i).sigla, c.esperado.at(i).sigla);
            EXPECT_EQ(r.at(i).numero, c.esperado.at(i).numero);
        }
    }
    EXPECT_EQ(SaudacaoSac(QTime(12, 0, 0)), "Bom Dia");
    EXPECT_EQ(SaudacaoSac(QTime(18, 0, 0)), "Boa Tarde");
    EXPECT_EQ(SaudacaoSac(QTime(18, 0, 1)), "Boa Noite");
    // Long names are shortened; two attachments never end under one name.
    EXPECT_EQ(NomesAnexosSac({"foto.jpg", "foto.jpg", "relatorio_final.pdf", "relatorio_final.pdf"}),
              (QStringList{"foto.jpg", "foto~2.jpg", "relato~1.pdf", "relato~2.pdf"}));
}

QByteArray mensagem(const QByteArray& assunto, const QByteArray& corpo = "Recebido, obrigado.")
{
    return "From: Ana <ana@cliente.test>\r\nTo: sac@korvelta.test\r\nSubject: " + assunto +
           "\r\nDate: Mon, 02 Mar 2026 10:00:00 -0300\r\nOrganization: Cliente SA\r\nX-Priority: 2\r\n"
           "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n"
           "--XX\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + corpo +
           "\r\n--XX\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"nf.pdf\"\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0x\r\n"
           "--XX\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"nf.pdf\"\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0y\r\n--XX--\r\n";
}

QByteArray simples(const QByteArray& assunto)
{
    return "From: x@y.test\r\nTo: sac@korvelta.test\r\nSubject: " + assunto + "\r\n\r\nTexto\r\n";
}

// Note 9821 of group 1 (SAO), paid by its sender ACME (three contacts: one told of occurrences,
// one an SMS gateway, one not told), to JOSE (one contact); record of an incident on it.
const char* const kFixtura = R"sql(
delete from dbo.emailsac;
delete from dbo.tblsmtpmail;
delete from dbo.romaneio where tp_rol = 'O';
delete from dbo.nota_despacho where numero_nd = 9821;
delete from dbo.cliente_email where codigo_cnpj_cpf in ('11222333000181', '12345678909');
insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('11222333000181', 'ACME'), ('12345678909', 'JOSE')
  on conflict (codigo_cnpj_cpf) do update set nome = excluded.nome, tp_nao_envia_ocorrencia = null;
insert into dbo.cliente_email (codigo_cnpj_cpf, email, notifica_ocorrencia) values
  ('11222333000181', 'Compras@Acme.test', '1'), ('11222333000181', '1199@sms.acme.test', '1'),
  ('11222333000181', 'diretoria@acme.test', '0'), ('12345678909', 'jose@x.test', '1'),
  ('12345678909', 'compras@acme.test', '1');
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, cif_fob, data_emissao, rem_nome, rem_cod_cnpj_cpf,
  rem_cidade, rem_estado, dest_nome, dest_cod_cnpj_cpf, dest_cidade, dest_estado, quant_tot_volume) values
  (1, 9821, 'L', 'C', '2026-03-02 10:00', 'ACME', '11222333000181', 'SAO PAULO', 'SP', 'JOSE', '12345678909',
   'BELO HORIZONTE', 'MG', 3);
insert into dbo.codocorrencia (codigo, texto, tp_providencia, inativo) values ('60', 'AVARIA', 'N', 0)
  on conflict (codigo) do update set texto = excluded.texto, tp_providencia = 'N', inativo = 0;
insert into dbo.ocorrencia_tipo (id_tp_ocorr, ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb)
  values (980, 'DANOS', true, true, true) on conflict do nothing;
insert into dbo.codocorrencia_tipo (cod_ocorrencia, id_tp_ocorr) values ('60', 980) on conflict do nothing;
update dbo.configuracao set email_sac = 'sac@korvelta.test', email_alerta_sac = 'alerta@korvelta.test'
 where cod_grupoempresa = 1;
)sql";

class EmailSacTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript(QString::fromUtf8(kFixtura));
        const auto r = main().run(
            QStringLiteral("select ret_numero, ret_msg from dbo.stored_grava_ocorrencia('I', 1, null, 'X', '', cast(:item as jsonb), "
                           "'', 'AVARIA', '', '', null, 'SAO', null)"),
            {QStringLiteral(R"({"tipo_doc":"E","num_doc":"9821","cod_grupoempresa_doc":1,"codigo_ocorr":"60",)"
                            R"("cnpj_rem_dest":"11222333000181","cnpj_dest":"12345678909"})")});
        m_registro = QByteArray(PQgetvalue(r.get(), 0, 0)).toInt();
        ASSERT_GT(m_registro, 0) << PQgetvalue(r.get(), 0, 1);
    }
    int contagem(const QString& sql) { return valor(sql).toInt(); }
    int m_registro = 0;
};

// The payer's contacts told of occurrences, then the recipient's, each address once in lower
// case; SMS gateways and contacts not told are left out; a payer that asks not to be told gets
// nobody.
TEST_F(EmailSacTest, DestinatariosDaNotificacao)
{
    TEmailSac email(main());
    const auto d = email.DestinatariosNotificacao("11222333000181", "12345678909", "11222333000181");
    EXPECT_TRUE(d.limpos);
    EXPECT_EQ(d.para, "compras@acme.test; jose@x.test");
    runScript("update dbo.cliente set tp_nao_envia_ocorrencia = 1 where codigo_cnpj_cpf = '11222333000181'");
    EXPECT_EQ(email.DestinatariosNotificacao("11222333000181", "12345678909", "").para, QString());
}

// A reply is filed once per record its subject names, with its text, its organization, its
// priority and both attachments in one archive; a message without "SAC-" and one of an unknown
// company group are deleted unfiled; one that names a record without a number stays in the
// mailbox and is answered as a failure.
TEST_F(EmailSacTest, CaixaDrenadaArquivaDescartaEGuardaAsFalhas)
{
    const QByteArray n = QByteArray::number(m_registro);
    const QByteArray semNumero = mensagem("SAC-SAO- sem número");
    pop3test::ServidorPop3Teste servidor("sac", "segredo",
                                         {simples("Promoção"), mensagem("RE: SAC-SAO-" + n + " - ACME"), semNumero,
                                          simples("SAC-ZZZ-5"), simples("SAC-SAO-" + n + " e SAC-SAO-" + n)});
    korv::net::ConfigPop3 config;
    config.servidor = QStringLiteral("127.0.0.1");
    config.porta = servidor.porta();
    config.usuario = QStringLiteral("sac");
    config.senha = QStringLiteral("segredo");
    config.exigeTls = false;
    TEmailSac email(main());
    TEmailSac::Recebimento r;
    {
        korv::net::CaixaPop3 caixa(config);
        r = email.Recebe(caixa);
    }
    EXPECT_EQ(r.mensagens, 5);
    EXPECT_EQ(r.arquivadas, 2);
    EXPECT_EQ(r.descartadas, 2);
    ASSERT_EQ(r.falhas.size(), 1);
    EXPECT_EQ(servidor.mensagens(), QList<QByteArray>{semNumero});
    EXPECT_EQ(contagem(QStringLiteral("select count(*) from dbo.emailsac")), 3);

    const auto linhas = main().run(QStringLiteral(
        "select email_body_txt, email_empresa, email_prioridade, email_filename, email_atachado, email_from "
        "from dbo.emailsac where email_subject like 'RE:%'"));
    ASSERT_EQ(PQntuples(linhas.get()), 1);
    EXPECT_EQ(QString::fromUtf8(PQgetvalue(linhas.get(), 0, 0)), "Recebido, obrigado.");
    EXPECT_EQ(QString::fromUtf8(PQgetvalue(linhas.get(), 0, 1)), "Cliente SA");
    EXPECT_EQ(QString::fromUtf8(PQgetvalue(linhas.get(), 0, 2)), "2");
    EXPECT_TRUE(QString::fromUtf8(PQgetvalue(linhas.get(), 0, 3)).contains(QRegularExpression("^Attachment[0-9]{17}\\.zip$")));
    const QByteArray zip = QByteArray::fromHex(QByteArray(PQgetvalue(linhas.get(), 0, 4)).mid(2));
    const auto anexos = korv::office::DescompactaMemoria(zip);
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos.at(0).first, "nf.pdf");
    EXPECT_EQ(anexos.at(1).first, "nf~2.pdf");
    EXPECT_EQ(anexos.at(1).second, "%PDF-2");
    EXPECT_EQ(QString::fromUtf8(PQgetvalue(linhas.get(), 0, 5)), "Ana <ana@cliente.test>");
    // The two-record subject: two rows, numbered in their record.
    EXPECT_EQ(valueToString(valor(QStringLiteral("select string_agg(seq::text, ',' order by seq) from dbo.emailsac"))),
              "1,2,3");
}

// The clerk opens the record, notifies the payer's contacts ("Cria nova": the copy is kept and
// the mail queued), fetches the customer's reply from the mailbox, reads it and deletes it (the
// notice to the mailbox is queued and the copy goes).
TEST_F(EmailSacTest, ClerkNotificaRecebeRespostaEExclui)
{
    pop3test::ServidorPop3Teste servidor("sac", "segredo",
                                         {mensagem("RE: SAC-SAO-" + QByteArray::number(m_registro) + " - ACME")});
    runScript(QStringLiteral("update dbo.configuracao set pophost = '127.0.0.1:%1', popuser = 'sac' where cod_grupoempresa = 1")
                  .arg(servidor.porta()));
    qputenv("KORVELTA_POP_SAC_SENHA", "segredo");
    EmailDesativado = false;

    TFCadRegistroOcorrencia tela;
    tela.show();
    tela.setChaveOcorrencia(1, m_registro);
    tela.PesquisarClick();
    TAbaEmailSac* aba = tela.AbaEmail;
    tela.PgInferior->setCurrentWidget(aba);

    hook.answerDialog("TFComporMail", [&](QWidget& w) {
        auto& compor = static_cast<TFComporMail&>(w);
        EXPECT_EQ(compor.EdtPara->text(), "compras@acme.test; jose@x.test");
        EXPECT_TRUE(compor.EdtAssunto->text().startsWith(QStringLiteral("SAC-SAO-%1 - ACME - SAO PAULO - SP / BELO HORIZONTE - MG")
                                                             .arg(m_registro)))
            << compor.EdtAssunto->text().toStdString();
        const QString corpo = compor.EdtMensagem->toPlainText();
        EXPECT_TRUE(corpo.contains("Informativo de Ocorrência.")) << corpo.toStdString();
        EXPECT_TRUE(corpo.contains("Volumes: 3"));
        EXPECT_TRUE(corpo.contains("Remetente: ACME"));
        compor.ToolButton1->click();
        return int(QDialog::Accepted);
    });
    korv::ui::user::click(aba->btnNova);
    EXPECT_EQ(contagem("select count(*) from dbo.emailsac where usuario = 'OPERADOR' and email_empresa = 'sac@korvelta.test'"), 1);
    EXPECT_EQ(contagem("select count(*) from dbo.tblsmtpmail where subject like 'SAC-SAO-%'"), 1);
    EXPECT_EQ(aba->QryEmail->recordCount(), 1);

    bool terminou = false;
    QObject::connect(aba, &TAbaEmailSac::recebimentoTerminou, [&] { terminou = true; });
    korv::ui::user::click(aba->btnReceber);
    EXPECT_FALSE(aba->PodeFechar());
    for (int i = 0; i < 500 && !terminou; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    ASSERT_TRUE(terminou);
    EXPECT_TRUE(aba->PodeFechar());
    EXPECT_TRUE(servidor.mensagens().isEmpty());
    ASSERT_EQ(aba->QryEmail->recordCount(), 2);
    EXPECT_EQ(aba->RichEditMail->toPlainText(), "Recebido, obrigado.") << "the list stands on the reply";

    // Read: the attachments come out under names of their own in the user's temporary folder.
    hook.answerDialog("TFComporMail", [&](QWidget& w) {
        auto& ler = static_cast<TFComporMail&>(w);
        EXPECT_TRUE(ler.EdtMensagem->isReadOnly());
        EXPECT_EQ(ler.EdtMensagem->toPlainText(), "Recebido, obrigado.");
        EXPECT_EQ(ler.LstAtach->count(), 2);
        for (int i = 0; i < ler.LstAtach->count(); ++i) {
            const QString caminho = ler.LstAtach->item(i)->text();
            EXPECT_TRUE(caminho.startsWith(QDir::tempPath())) << caminho.toStdString();
            EXPECT_TRUE(QFile::exists(caminho));
        }
        EXPECT_NE(ler.LstAtach->item(0)->text(), ler.LstAtach->item(1)->text());
        return int(QDialog::Rejected);
    });
    korv::ui::user::doubleClickGridRow(aba->DBGrid1, 1);

    hook.answerNextMessage(QMessageBox::Yes);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(aba->DBGrid1, &del);
    EXPECT_EQ(aba->QryEmail->recordCount(), 1);
    EXPECT_EQ(contagem("select count(*) from dbo.tblsmtpmail where subject like 'Exclusão de E-mail: RE: SAC-SAO-%' "
                       "and recipientaddress = 'sac@korvelta.test;'"),
              1);
}

}  // namespace
