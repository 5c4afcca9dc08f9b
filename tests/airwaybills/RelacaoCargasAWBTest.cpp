// The RCC's plate check and the cargo list of a waybill mailed to its destination agent: the
// agent's address by competence, the copies and the subject, the page fetched from the web
// application and what is told when it or the address is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FuncaoGlobal/UGlobais.h"
#include "airwaybills/modelo/UAWB.h"
#include "airwaybills/modelo/URelacaoCargasAWB.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/airwaybills/FixturaImpressaoAWB.h"
#include "tests/support/ImprimeQString.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

// Sends the cargo list with a web server under the test's control and reads the result back from
// the mail tables. EnviaRelacaoCargasAgente works on the open waybill held in awb, and the two
// Tela callbacks record the messages and the minimising of the window, so a test can compare what
// was queued with what the user was told.
class RelacaoCargasAWBTest : public webtest::ServicoWebTest {
public:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // Sets the default case: an empty queue, so counts start at zero; REC without an address
        // of its own but with REX as its competent agent; and GRU with neither, so that no blind
        // copy is expected until a test adds one.
        runScript(awbtest::fixturaTarifas() + awbtest::fixturaNotas() + awbtest::fixturaImpressao() +
                  "delete from dbo.tblsmtpmail; delete from dbo.configemail where dsform = 'FCadAwb';"
                  "insert into dbo.configemail (dsform, cdsessao, emaillist) values "
                  "  ('FCadAwb', 'Envia_Email', 'operacao@korvelta.test,torre@korvelta.test');"
                  "delete from dbo.agente where sigla in ('REX', 'GRX');"
                  "insert into dbo.agente (sigla, nome, mail) values ('REX', 'AGENTE RECIFE', 'recife@agente.test');"
                  "update dbo.siglaaerea set sig_competencia = 'REX' where sigla = 'REC';"
                  "update dbo.siglaaerea set sig_competencia = null where sigla = 'GRU';"
                  "update dbo.agente set mail = null where sigla in ('REC', 'GRU');");
        awb = std::make_unique<TAWB>(&main(), SessaoAWB{QStringLiteral("ANA"), 1, QStringLiteral("11222333000181")});
        // The callbacks are in place before abreAWB, so a message raised while opening would be
        // recorded too.
        awb->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
        awb->Tela.janelaMinimizada = [this](bool minimizada) { janela << minimizada; };
        awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("5550001"), false);
    }
    void TearDown() override
    {
        // The waybill object was given the address of the main connection, so it goes before the
        // base class takes its session down.
        awb.reset();
        ServicoWebTest::TearDown();
    }
    QString mail(const char* coluna)
    {
        // Reads from the newest queued mail. The argument is pasted into the SQL as it is, which
        // lets a test pass an expression such as a coalesce as well as a column name.
        return main().queryValue(QStringLiteral("select %1 from dbo.tblsmtpmail order by seq desc limit 1").arg(QLatin1String(coluna)))
            .toString();
    }
    int mails() { return main().queryValue(QStringLiteral("select count(*) from dbo.tblsmtpmail")).toInt(); }

    std::unique_ptr<TAWB> awb;
    QStringList mensagens;
    QList<bool> janela;
};

TEST_F(RelacaoCargasAWBTest, PlacaDoRCCSoFaltaEmAWBRodoviario)
{
    // SetUp left a waybill of CAR open, which is not a road carrier; the check must let it pass
    // without looking for a plate.
    EXPECT_TRUE(PlacaRCCInformada(*awb)) << "an air waybill needs no plate";
    // Four road waybills: no plate, the plate of an inactive vehicle, a plate this script does not
    // register, and an active one. The conflict clause forces the wanted state even if a plate is
    // already there.
    runScript("insert into dbo.transportadora (sigla, nome, tipo_transp) values ('ROD', 'RODOVIARIA', 'R');"
              "insert into dbo.veiculo (placa, nome, ativo) values ('ATV1234', 'ATIVO', 'S'), ('INA1234', 'INATIVO', 'N') "
              "  on conflict (placa) do update set ativo = excluded.ativo;"
              "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, placa_veiculo) values "
              "  ('7001', 'ROD', 'GRU', 'REC', null), ('7002', 'ROD', 'GRU', 'REC', 'INA1234'), "
              "  ('7003', 'ROD', 'GRU', 'REC', 'XYZ9999'), ('7004', 'ROD', 'GRU', 'REC', 'ATV1234');");
    const struct {
        const char* awb;
        bool permite;
    } casos[] = {{"7001", false}, {"7002", false}, {"7003", false}, {"7004", true}};
    for (const auto& caso : casos) {
        // The same object is opened on the next waybill, so the check must follow the current one
        // and keep nothing of the last.
        awb->abreAWB(QStringLiteral("ROD"), QLatin1String(caso.awb), false);
        EXPECT_EQ(PlacaRCCInformada(*awb), caso.permite) << caso.awb;
    }
}

TEST_F(RelacaoCargasAWBTest, RelacaoVaiAoAgenteCompetenteComCopiasEAnexo)
{
    EnviaRelacaoCargasAgente(*awb);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u"|").toStdString();
    // Stops here unless exactly one mail was queued, since the reads below take the newest row.
    ASSERT_EQ(mails(), 1);
    EXPECT_EQ(mail("recipient_to"), QStringLiteral("recife@agente.test;")) << "REC has no address; its competent REX has";
    // The configured list is separated by commas; in the mail each address ends in a semicolon,
    // the last one included.
    EXPECT_EQ(mail("recipient_cc"), QStringLiteral("operacao@korvelta.test;torre@korvelta.test;"));
    EXPECT_EQ(mail("coalesce(recipient_bcc, '')"), QString()) << "the origin has no agent address";
    EXPECT_EQ(mail("subject"), QStringLiteral("CAR-5550001 Trecho: GRU/REC"));
    EXPECT_EQ(mail("body"), QStringLiteral("Relação de Cargas em anexo."));
    // The window is minimised for the sending and restored afterwards, once each.
    EXPECT_EQ(janela, (QList<bool>{true, false}));
    // The attachment is stored as bytes and decoded as UTF-8 here, so the names can be searched in
    // the page's text.
    const QString anexo = main().queryValue(QStringLiteral("select convert_from(anexo, 'UTF8') from dbo.tblsmtpmail_anexo "
                                                           "order by id desc limit 1")).toString();
    EXPECT_TRUE(anexo.contains(QStringLiteral("REM A"))) << anexo.toStdString();
    EXPECT_TRUE(anexo.contains(QStringLiteral("DEST B"))) << anexo.toStdString();
    // Just the fixed start of the file name is compared; what follows it is left open.
    EXPECT_EQ(main().queryValue(QStringLiteral("select nome_arquivo from dbo.tblsmtpmail_anexo order by id desc limit 1"))
                  .toString()
                  .left(7),
              QStringLiteral("AwbMail"));
}

TEST_F(RelacaoCargasAWBTest, EmergenciaNoAssuntoEOrigemEmCopiaOculta)
{
    // One flagged note is enough to mark the whole waybill. The script runs after the waybill was
    // opened, so the suffix has to come from the database at the time of the call.
    runScript("update dbo.nota_despacho set emergencia_calc = 'S' where numero_nd = 9002;"
              "insert into dbo.agente (sigla, nome, mail) values ('GRX', 'AGENTE GUARULHOS', 'guarulhos@agente.test');"
              "update dbo.siglaaerea set sig_competencia = 'GRX' where sigla = 'GRU';");
    EXPECT_EQ(SufixoEmergenciaAWB(*awb), QStringLiteral(" - EMERGÊNCIA"));
    EnviaRelacaoCargasAgente(*awb);
    EXPECT_EQ(mail("subject"), QStringLiteral("CAR-5550001 Trecho: GRU/REC - EMERGÊNCIA"));
    // GRU now has a competent agent with an address, and the origin's agent is copied blind, apart
    // from the visible copies.
    EXPECT_EQ(mail("recipient_bcc"), QStringLiteral("guarulhos@agente.test;"));
}

TEST_F(RelacaoCargasAWBTest, SemEnderecoOuSemPaginaNadaEnfileirado)
{
    // An address of blanks counts as no address.
    runScript("update dbo.agente set mail = '   ' where sigla = 'REX';");
    EnviaRelacaoCargasAgente(*awb);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Não foi possível enviar e-mail para o agente/filial responsável!")});
    // The direct call reports the same failure by its result; the address is still blank and the
    // test never creates the file it names.
    EXPECT_FALSE(EnviaEmailAgenteDestino(*awb, QStringLiteral("REC"), QDir(pasta.path()).filePath(QStringLiteral("falta.html"))));

    // The address is put back so that the stopped server is the one thing missing in the second
    // half.
    runScript("update dbo.agente set mail = 'recife@agente.test' where sigla = 'REX';");
    mensagens.clear();
    servidor.para();
    EnviaRelacaoCargasAgente(*awb);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Não foi possível gerar o relatório!")});
    // Covers both attempts, as the queue was emptied in SetUp.
    EXPECT_EQ(mails(), 0);
}

}  // namespace
