// The Dupont occurrence workbook: the rows of a period read back from the sheet (an incident's
// text, a delivery's receiver with and without RG, a note number found in two company groups),
// the template that cannot be fetched, and the mail of the workbook on Yes.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "edi/UPlanilhaDupont.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/office/ModeloXlsx.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Dupont's root 70123456: note 9911 of group 1 (NF 2001) delivered to ANA with her RG; note 9911
// of group 2 (NF 2002, other names) delivered to RUI without RG; note 9912 (NF 2000) with an
// incident. Another shipper's note 9913 and an occurrence of November stay out.
const char* const kFixtura = R"sql(
delete from dbo.historico_ocorrencia; delete from dbo.romaneio where tp_rol = 'O';
delete from dbo.nota_despacho where numero_nd between 9911 and 9914;
delete from dbo.tblsmtpmail where subject = 'Arquivo de Ocorrência';
delete from dbo.configemail where dsform = 'FTXTOEN' and cdsessao = 'OENDupont';
insert into dbo.configemail (dsform, cdsessao, emaillist, emailalias, inativo) values
  ('FTXTOEN', 'OENDupont', 'ocorrencias@dupont.example', 'Dupont Ocorrências', 0);
update dbo.edi_parametro set valor = '70123456' where chave = 'OCOREN_RAIZ_DUPONT';
insert into dbo.codocorrencia (codigo, texto, tp_providencia, inativo, dp_dhl) values ('60', 'AVARIA', 'N', 0, 7),
  ('16', 'ENTREGA REALIZADA', 'N', 0, 1)
  on conflict (codigo) do update set texto = excluded.texto, inativo = 0;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, rem_cod_cnpj_cpf, rem_nome, dest_nome,
  ext_data_entrega_realizada, ext_recebedor) values
  (1, 9911, 'E', '2026-12-01', '70123456000100', 'DUPONT SP', 'CLIENTE A', '2026-12-10 09:30', 'ANA'),
  (2, 9911, 'E', '2026-12-01', '70123456000280', 'DUPONT RJ', 'CLIENTE B', '2026-12-12 14:05', 'RUI'),
  (1, 9912, 'E', '2026-12-01', '70123456000100', 'DUPONT SP', 'CLIENTE C', null, null),
  (1, 9913, 'E', '2026-12-01', '60123456000170', 'OUTRO', 'CLIENTE D', '2026-12-10 09:30', 'LIA');
update dbo.nota_despacho set ext_identificacao = 'ANA', ext_rg = '12345678' where cod_grupoempresa = 1 and numero_nd = 9911;
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) values
  (1, 9911, 1, '2001'), (2, 9911, 1, '2002'), (1, 9912, 1, '2000'), (1, 9913, 1, '2003');
insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, emissao) values
  (1, 99011, 'O', '2026-12-10 09:40'), (2, 99012, 'O', '2026-12-12 14:10'), (1, 99013, 'O', '2026-12-11 15:00'),
  (1, 99014, 'O', '2026-12-10 10:00'), (1, 99015, 'O', '2026-11-30 10:00');
insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, num_doc, tipo_doc, cod_grupoempresa_doc, codigo_ocorr) values
  (1, 99011, 1, '9911', 'E', 1, '16'), (2, 99012, 1, '9911', 'E', 2, '16'), (1, 99013, 1, '9912', 'E', 1, '60'),
  (1, 99014, 1, '9913', 'E', 1, '16'), (1, 99015, 1, '9912', 'E', 1, '60');
)sql";

// Runs the workbook generation against rows of its own and keeps what the user would have seen:
// messages, questions and opened files go into lists that the tests read afterwards.
class PlanilhaDupontTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // The script deletes its rows before inserting them, so a test starts from the same notes
        // and lists whatever ran before it.
        runScript(kFixtura);
    }
    // Generates the workbook for December 2026 and answers the mail question with `enviar`. The
    // clock is passed in as 18/12/2026 10:20, which fixes the file name. Returns the workbook's
    // path, or an empty text when none was made.
    QString gera(bool enviar)
    {
        TTelaDupont tela;
        tela.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        tela.pergunta = [this, enviar](const QString& texto, const QString&) {
            perguntas << texto;
            return enviar;
        };
        // Stands in for the desktop, so no program starts during a test.
        tela.abreArquivo = [this](const QString& caminho) { abertos << caminho; };
        // The bounds run from midnight of the 1st to the last second of the 31st; the list issued
        // on 30/11 at 10:00 falls just outside.
        return GeraPlanilhaDupont(*FDMDataBase->ADODatabase, tela, QStringLiteral("20261201 00:00:00"),
                                  QStringLiteral("20261231 23:59:59"), pasta.path(),
                                  QDateTime(QDate(2026, 12, 18), QTime(10, 20)));
    }
    // These grow with each call to gera, so a test that calls it twice has to clear what it checks
    // again.
    QStringList mensagens, perguntas;
};

TEST_F(PlanilhaDupontTest, LinhasDoPeriodoLidasDaPlanilha)
{
    const QString caminho = gera(false);
    ASSERT_FALSE(caminho.isEmpty()) << mensagens.join('|').toStdString();
    // The name is "dupont" followed by day, month, year, hour and minute of the clock given to
    // gera.
    EXPECT_EQ(QFileInfo(caminho).fileName(), "dupont181220261020.xlsx");
    EXPECT_EQ(QFileInfo(caminho).dir().dirName(), "dupont");
    EXPECT_EQ(abertos, QStringList{caminho}) << "No hands the workbook to the desktop's program";
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas.first().endsWith(S("\" gerado com sucesso.Deseja enviá-lo agora?")));

    // The workbook is opened again from disk, so the checks see what was saved.
    korv::office::ModeloXlsx planilha(caminho);
    EXPECT_EQ(planilha.leCelula("Plan1", 1, 1), "ND") << "the template's title row stays";
    struct Linha {
        const char *nd, *rem, *dest, *nf, *data, *texto;
    };
    // By NF number; the note 9911 of each group with its own names; 46366 is 10/12/2026.
    const Linha esperadas[] = {
        {"9912", "DUPONT SP", "CLIENTE C", "2000", "46367.625", "AVARIA"},
        {"9911", "DUPONT SP", "CLIENTE A", "2001", "46366.395833333336", "ANA RG:12345678"},
        {"9911", "DUPONT RJ", "CLIENTE B", "2002", "46368.586805555555", "RUI RG:"},
    };
    // Row 1 holds the titles, so entry i is found in row i + 2.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Linha& e = esperadas[i];
        EXPECT_EQ(planilha.leCelula("Plan1", i + 2, 1), e.nd);
        EXPECT_EQ(planilha.leCelula("Plan1", i + 2, 2), e.rem);
        EXPECT_EQ(planilha.leCelula("Plan1", i + 2, 3), e.dest);
        EXPECT_EQ(planilha.leCelula("Plan1", i + 2, 4), e.nf);
        // Dates are day serials with the time as a fraction: 09:30 is 9.5 / 24 = 0.395833. A
        // delivery takes the note's delivery time (09:30, not the list's 09:40); the incident,
        // whose note has none, takes the list's 11/12 15:00, 46367.625. They are compared as
        // numbers within 1e-6 of a day, about 0.09 s, because the last digits of the text may
        // differ.
        EXPECT_NEAR(planilha.leCelula("Plan1", i + 2, 5).toDouble(), QString(e.data).toDouble(), 1e-6);
        // A delivery shows the receiver, " RG:" and the RG; without an RG the label stays with
        // nothing after it. An incident shows the text of its occurrence code instead.
        EXPECT_EQ(planilha.leCelula("Plan1", i + 2, 6), S(e.texto));
    }
    EXPECT_EQ(planilha.leCelula("Plan1", 5, 1), "") << "another shipper's note and November stay out";
    // Without a date format the cell would show the bare serial number.
    EXPECT_EQ(planilha.formatoNumero("Plan1", 2, 5), "dd/mm/yyyy hh:mm");
}

TEST_F(PlanilhaDupontTest, SimEnviaAPlanilhaAoEnderecoDaLista)
{
    const QString caminho = gera(true);
    ASSERT_FALSE(caminho.isEmpty());
    // Yes mails the workbook in place of opening it; the two outcomes exclude each other.
    EXPECT_TRUE(abertos.isEmpty());
    // The stored recipient is the configured address with a closing semicolon.
    EXPECT_EQ(adminValue("select recipient_to from dbo.tblsmtpmail where subject = 'Arquivo de Ocorrência'").toString(),
              "ocorrencias@dupont.example;");
    // The attachment belongs to the mail through id_mail and carries the bare file name, without
    // its folder.
    EXPECT_EQ(adminValue("select a.nome_arquivo from dbo.tblsmtpmail_anexo a join dbo.tblsmtpmail m on m.seq = a.id_mail "
                         "where m.subject = 'Arquivo de Ocorrência'").toString(),
              QFileInfo(caminho).fileName());
}

TEST_F(PlanilhaDupontTest, SemOcorrenciaOuSemModeloNadaEhGeradoNemOferecido)
{
    // None of the notes has a CNPJ with this root, so the period yields no rows. Both runs here
    // answer Yes, so an offer made by mistake would show up as a stored mail.
    runScript("update dbo.edi_parametro set valor = '99999999' where chave = 'OCOREN_RAIZ_DUPONT'");
    EXPECT_TRUE(gera(true).isEmpty());
    EXPECT_EQ(mensagens, QStringList{S("Não existe ocorrencia dentro desse perído")});

    // With the root back, the rows are found again and the template is the one thing lacking.
    runScript("update dbo.edi_parametro set valor = '70123456' where chave = 'OCOREN_RAIZ_DUPONT'");
    mensagens.clear();
    // Both addresses are changed, since a working alternative could still supply the template.
    UrlBaseWeb = UrlBaseWebAlternativa = servidor.base() + "inexistente/";
    EXPECT_TRUE(gera(true).isEmpty());
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens.first().contains(S("Nada foi gerado nem enviado")));
    EXPECT_TRUE(perguntas.isEmpty()) << "no workbook, no offer to mail it";
    // Counted after both runs, so it covers the empty period as well as the failed template.
    EXPECT_EQ(adminValue("select count(*) from dbo.tblsmtpmail where subject = 'Arquivo de Ocorrência'").toInt(), 0);
    EXPECT_TRUE(QDir(pasta.filePath("dupont")).entryList(QDir::Files).isEmpty()) << "no template copy left behind";
}

}  // namespace
