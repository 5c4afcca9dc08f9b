// The cargo-insurance declaration: the 69-character line, which NFs go to the air and road files
// (near road routes, house documents, "DECLAR" and "DECLARA", cancelled, zero, insured payers, a
// chartered route), the limit (equal offers, over tells management, not a number writes
// nothing), generating unprepared, and the clerk on Relatório > Afretamento / Cargas.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>

#include "FuncaoGlobal/UDMDatabase.h"
#include "edi/UDeclaracaoSeguro.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "edi/telas/URelAfretamento.h"
#include "platform/db/Value.h"
#include "platform/office/Codificacao.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;

namespace {

// Sets up a month of shipping documents in the test database and checks how they become two
// insurance text files and a mail. The fixture loads the documents and points the system folder at
// a temporary one; each test then builds a TDeclaracaoSeguro whose screen callbacks record into
// mensagens and perguntas. Prepara has to run before Gera on the same object, and the results are
// read back from the folder and from the mail table. Expected file contents are built with the
// database's own line function, whose layout LinhaNasPosicoes pins against literal text. The last
// test goes through the real screen instead and reads its messages from the hook.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

TEST(DeclaracaoSeguroLimite, LidoComoValor)
{
    // The result is normalised text, not a number: thousands dots go, the decimal comma becomes a
    // dot and the decimals stay as typed, so "9.000.000,00" gives "9000000.00" while "9000000"
    // gains none.
    EXPECT_EQ(LimiteSeguro("9000000"), "9000000");
    EXPECT_EQ(LimiteSeguro("9.000.000,00"), "9000000.00");
    EXPECT_EQ(LimiteSeguro(" 1500,5 "), "1500.5");
    // An empty result is how a text that is not a number is reported, and an empty text gives the
    // same.
    EXPECT_EQ(LimiteSeguro("9 milhões"), "");
    EXPECT_EQ(LimiteSeguro(""), "");
}

// December 2026, payer the sender (CIF). Road documents SP-RJ: 8801 without house, 8802 with one,
// 8803 with one and NF "DECLAR", 8804 with one and NF "DECLARA". 8805 SP-BA road (chartered São
// Paulo-Salvador), 8806 an air note SP-MG with house. Left out: 8807 cancelled, 8808 NF of value
// 0, 8809 NF "SNF", 8810 of a payer insured on its own, 8811 of November.
const char* const kFixtura = R"sql(
delete from dbo.nota_despacho where numero_nd between 8801 and 8811;
delete from dbo.rota_afretada;
delete from dbo.tblsmtpmail where subject like '%CTA / CTRC%';
delete from dbo.configemail where dsform in ('FRelAfretamento', 'TI');
insert into dbo.configemail (dsform, cdsessao, emaillist, inativo) values
  ('FRelAfretamento', 'ImprimirClick', 'seguradora@seguro.example', 0),
  ('FRelAfretamento', 'ImprimirClick1', 'operacao@korvelta.example', 0),
  ('TI', 'Gerencia', 'ti@korvelta.example,gerencia@korvelta.example', 0);
update dbo.edi_parametro set valor = 'arquivo@korvelta.example' where chave = 'SEGURO_EMAIL_COPIA_OCULTA';
insert into dbo.rota_afretada (ds_cidadeorigem, cd_estadoorigem, ds_cidadedestino, cd_estadodestino) values
  ('SÃO PAULO', 'SP', 'SALVADOR', 'BA');
insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('61222333000144', 'SEGURADO PROPRIO') on conflict do nothing;
insert into dbo.seguradora (id_seguradora, ds_seguradora) values (8801, 'SEGURADORA TESTE') on conflict do nothing;
insert into dbo.seguradora_apolice (id_apolice, id_seguradora, apolice) values (8801, 8801, 'AP-1') on conflict do nothing;
insert into dbo.cliente_seguro (cod_cnpj_cpf, id_seguradora, id_apolice) values ('61222333000144', 8801, 8801)
  on conflict do nothing;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, tipo_nd_ctrc, cif_fob, rem_cod_cnpj_cpf, data_emissao,
  rem_cidade, rem_estado, dest_cidade, dest_estado, ext_cod_house) values
  (1, 8801, 'E', 'C', 'C', '60123456000170', '2026-12-01 10:00', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', null),
  (1, 8802, 'E', 'C', 'C', '60123456000170', '2026-12-02 10:00', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', '50001'),
  (1, 8803, 'E', 'C', 'C', '60123456000170', '2026-12-03 10:00', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', '50002'),
  (1, 8804, 'E', 'C', 'C', '60123456000170', '2026-12-04 10:00', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', '50003'),
  (1, 8805, 'E', 'C', 'C', '60123456000170', '2026-12-05 10:00', 'São Paulo', 'SP', 'SALVADOR', 'BA', null),
  (1, 8806, 'E', 'N', 'C', '60123456000170', '2026-12-06 10:00', 'SÃO PAULO', 'SP', 'BELO HORIZONTE', 'MG', '50004'),
  (1, 8807, 'C', 'C', 'C', '60123456000170', '2026-12-07 10:00', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', null),
  (1, 8808, 'E', 'C', 'C', '60123456000170', '2026-12-08 10:00', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', null),
  (1, 8809, 'E', 'C', 'C', '60123456000170', '2026-12-09 10:00', 'SÃO PAULO', 'SP', 'SALVADOR', 'BA', null),
  (1, 8810, 'E', 'C', 'C', '61222333000144', '2026-12-10 10:00', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', null),
  (1, 8811, 'E', 'C', 'C', '60123456000170', '2026-11-30 10:00', 'SÃO PAULO', 'SP', 'RIO DE JANEIRO', 'RJ', null);
insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal,
  valor_notafiscal) values
  (1, 8801, 1, '1001', 100), (1, 8802, 1, '1002', 200), (1, 8803, 1, 'DECLAR', 300), (1, 8804, 1, 'DECLARA', 400),
  (1, 8805, 1, '1005', 500), (1, 8806, 1, '1006', 600.25), (1, 8807, 1, '1007', 700), (1, 8808, 1, '1008', 0),
  (1, 8809, 1, 'SNF', 900), (1, 8810, 1, '1010', 1000), (1, 8811, 1, '1011', 1100);
)sql";

// A new fixture object is made for each test, so the folder and both recorded lists start empty,
// while the database rows are put back by the script in SetUp.
class DeclaracaoSeguroTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // The script starts by deleting what it is about to insert, so it can run before every
        // test. It goes through S because its city names are accented UTF-8.
        runScript(S(kFixtura));
        // The variable belongs to the whole process, so each test sets it again to its own folder.
        // The clerk test depends on it: the screen is given no path, yet its files are looked for
        // in m_pasta.
        qputenv("KORVELTA_PASTA_SISTEMA", m_pasta.path().toUtf8());
    }
    // Builds the object with a screen that shows nothing: messages are recorded, and each question
    // is recorded and answered with sim. The callbacks hold this fixture's address, so the object
    // must not be used after the test ends.
    TDeclaracaoSeguro declaracao(bool sim)
    {
        TTelaSeguro tela;
        tela.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        tela.pergunta = [this, sim](const QString& texto, const QString&) {
            perguntas << texto;
            return sim;
        };
        return TDeclaracaoSeguro(*FDMDataBase->ADODatabase, tela, QStringLiteral("teste"));
    }
    // Decodes the file as Windows-1252. A file that cannot be opened gives an empty string, the
    // same as an empty file, which is why the tests for "nothing written" ask QFile::exists
    // instead.
    QString arquivo(const QString& nome)
    {
        QFile f(m_pasta.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? korv::office::DeWindows1252(f.readAll()) : QString();
    }
    // The column text is pasted into the query, so an expression such as count(*) works too. The
    // subject pattern matches both the mail to the insurer and the error mail to management, and
    // the setup script deletes old rows by the same pattern.
    QString mail(const QString& coluna)
    {
        return korv::db::valueToString(
            valor(QStringLiteral("select ") + coluna + QStringLiteral(" from dbo.tblsmtpmail where subject like '%CTA / CTRC%'")));
    }
    // Asks the database function for one line, with the origin state fixed at SP. The amount
    // travels as text and is cast to numeric there, so 1234567.8950 reaches the rounding exactly,
    // with no binary fraction in between.
    QString linha(bool aereo, int n, const char* nf, const char* dia, const char* destino, const char* valor,
                  bool ub = false)
    {
        // The parameter valor hides the fixture's query method of the same name, hence this->.
        return korv::db::valueToString(this->valor(
            QStringLiteral("select dbo.linha_declaracao_seguro(:a, :n, :nf, to_timestamp(:d, 'DD/MM/YYYY')::timestamp, "
                           "'SP', :dest, cast(cast(:v as text) as numeric), :ub)"),
            {aereo, n, S(nf), S(dia), S(destino), S(valor), ub}));
    }
    QTemporaryDir m_pasta;
    QStringList mensagens, perguntas;
};

TEST_F(DeclaracaoSeguroTest, LinhaNasPosicoes)
{
    struct Caso {
        const char* nome;
        bool aereo;
        int linha;
        const char *nf, *destino, *valor;
        bool ub;
        const char* esperada;
    };
    // Each expected text is 12 fixed digits that differ between road and air, the line number in
    // 4, UNICA, the NF right-aligned in 8, the two states, ZZZ9999, the date in 10, the amount
    // right-aligned in 18 and N: 69 characters. For a chartered route UB stands in place of the
    // destination state BA.
    const Caso casos[] = {
        {"road", false, 1, "1001", "RJ", "100.0000", false,
         "5440017980010001UNICA    1001SPRJZZZ999901/12/2026            100,00N"},
        {"air, nine-digit NF cut to 8, thousands, half away from zero", true, 12, " 123456789 ", "BA", "1234567.8950",
         false, "2140010770010012UNICA12345678SPBAZZZ999901/12/2026      1.234.567,90N"},
        {"chartered route", true, 1, "7", "BA", "0.5", true,
         "2140010770010001UNICA       7SPUBZZZ999901/12/2026              0,50N"},
        {"past 9999 lines", true, 10000, "7", "BA", "1", false,
         "21400107700110000UNICA       7SPBAZZZ999901/12/2026              1,00N"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString l = linha(c.aereo, c.linha, c.nf, "01/12/2026", c.destino, c.valor, c.ub);
        EXPECT_EQ(l, S(c.esperada));
        EXPECT_EQ(l.size(), c.linha > 9999 ? 70 : 69);
    }
}

TEST_F(DeclaracaoSeguroTest, NotasDeclaradasPorArquivoETotais)
{
    TDeclaracaoSeguro d = declaracao(true);
    // The pair is air, then road. Air takes 8802, 8804, 8805 and 8806; road takes 8801, 8802 and
    // 8803. So 8802, with a house and an ordinary NF, is in both, "DECLAR" keeps 8803 to road and
    // "DECLARA" keeps 8804 to air.
    EXPECT_EQ(d.Prepara(QDate(2026, 12, 1), QDate(2026, 12, 31)), std::make_pair(4, 3));
    // The moment is passed in so that the time printed in the mail body can be compared exactly.
    const TResultadoSeguro r = d.Gera("9000000", m_pasta.path(), QDateTime(QDate(2026, 12, 20), QTime(8, 30)));
    // 8805 is a road document to BA, yet it goes to the air file, marked as chartered. Its city is
    // stored as "São Paulo" and the route as "SÃO PAULO", so the match must ignore case.
    const QString ub = linha(true, 3, "1005", "05/12/2026", "BA", "500", true);
    EXPECT_EQ(arquivo("KORVELTA_AER.TXT"), linha(true, 1, "1002", "02/12/2026", "RJ", "200") + "\r\n" +
                                               linha(true, 2, "DECLARA", "04/12/2026", "RJ", "400") + "\r\n" + ub + "\r\n" +
                                               linha(true, 4, "1006", "06/12/2026", "MG", "600.25") + "\r\n");
    EXPECT_EQ(arquivo("KORVELTA_ROD.TXT"), linha(false, 1, "1001", "01/12/2026", "RJ", "100") + "\r\n" +
                                               linha(false, 2, "1002", "02/12/2026", "RJ", "200") + "\r\n" +
                                               linha(false, 3, "DECLAR", "03/12/2026", "RJ", "300") + "\r\n");
    // Air adds up to 200 + 400 + 500 + 600,25 = 1700,25 and road to 100 + 200 + 300 = 600, so
    // 2300,25 counts NF 1002 twice. The question shows the sum without a thousands dot, the mail
    // body with one.
    EXPECT_EQ(perguntas, QStringList{S("Enviar E-mail para Seguradora? Valor=2300,25")});
    EXPECT_EQ(mail("recipient_to"), "seguradora@seguro.example;");
    EXPECT_EQ(mail("recipient_cc"), "operacao@korvelta.example;");
    EXPECT_EQ(mail("recipient_bcc"), "arquivo@korvelta.example;");
    EXPECT_EQ(mail("body"), S("CONFIRMAÇÃO DO ENVIO DOS ARQUIVOS DE SEGURO KORVELTA_AER.TXT E KORVELTA_ROD.TXT\n"
                              "PARA SEGURADORA NO VALOR DE R$ 2.300,25\n"
                              "SENDO R$ 1.700,25 DE CARGA AÉREA E R$ 600,00 DE CARGA RODOVIÁRIA\n\n"
                              "Os arquivos foram enviados em 20/12/2026 08:30:00\n\n\n"
                              "Korvelta Cargas Aéreas Ltda"));
    EXPECT_EQ(valor("select count(*) from dbo.tblsmtpmail_anexo a join dbo.tblsmtpmail m on m.seq = a.id_mail "
                    "where m.subject like '%CTA / CTRC%'").toInt(), 2);
    EXPECT_EQ(mensagens.last(), S("Arquivos enviados com sucesso !"));
}

TEST_F(DeclaracaoSeguroTest, LimiteIgualOfereceAcimaAvisaAGerencia)
{
    TDeclaracaoSeguro d = declaracao(false);
    d.Prepara(QDate(2026, 12, 1), QDate(2026, 12, 31));
    // The total is exactly 2300,25, so this limit is reached but not passed and the question still
    // appears. The answer set up above is No.
    EXPECT_FALSE(d.Gera("2.300,25", m_pasta.path()).enviado) << "equal to the limit: offered, No sends nothing";
    EXPECT_EQ(perguntas.size(), 1);
    EXPECT_EQ(mail("count(*)").toInt(), 0);

    // One cent below the total is enough to count as over. The same object generates again without
    // a second Prepara, so the prepared period outlives a Gera that was declined.
    const TResultadoSeguro acima = d.Gera("2300,24", m_pasta.path());
    // Here enviado is true without any question, because the mail that went out is the one to
    // management.
    EXPECT_TRUE(acima.acimaDoLimite && acima.enviado);
    EXPECT_EQ(perguntas.size(), 1) << "over the limit asks nothing";
    EXPECT_EQ(mail("subject"), S("ERRO - Arquivo de CTA / CTRC não enviados"));
    EXPECT_EQ(mail("recipient_to"), "");
    // The addresses come from the TI / Gerencia row, where they are separated by a comma; in the
    // mail each one ends with a semicolon.
    EXPECT_EQ(mail("recipient_cc"), "ti@korvelta.example;gerencia@korvelta.example;");
    EXPECT_EQ(mail("body"), S("A SOMA DO VALOR DAS NOTAS FISCAIS DE CTA E CTRC ULTRAPASSOU R$ 7.000.000,00\n"
                              "VALOR DAS NOTAS FISCAIS R$ 2.300,25\n"
                              "SENDO R$ 1.700,25 DE CARGA AÉREA E R$ 600,00 DE CARGA RODOVIÁRIA"));
}

TEST_F(DeclaracaoSeguroTest, SemPreparoOuLimiteInvalidoNadaEscreve)
{
    TDeclaracaoSeguro d = declaracao(true);
    // An empty arquivoAereo is the sign that nothing was generated; the reason arrives as a
    // message.
    EXPECT_TRUE(d.Gera("9000000", m_pasta.path()).arquivoAereo.isEmpty());
    EXPECT_TRUE(mensagens.last().startsWith(S("Prepare o período antes de gerar")));
    d.Prepara(QDate(2026, 12, 1), QDate(2026, 12, 31));
    EXPECT_TRUE(d.Gera("nove milhões", m_pasta.path()).arquivoAereo.isEmpty());
    EXPECT_TRUE(mensagens.last().contains(S("não é um valor válido para o Limite")));
    EXPECT_FALSE(QFile::exists(m_pasta.filePath("KORVELTA_AER.TXT")));
    EXPECT_FALSE(QFile::exists(m_pasta.filePath("KORVELTA_ROD.TXT")));
}

// The clerk: the notice at opening, the period prepared, "Gerar Arquivo" unticked, "&Imprimir",
// Yes to the insurer; the files and the mail are there. A second screen keeps its own tables.
TEST_F(DeclaracaoSeguroTest, ClerkPreparaGeraEEnvia)
{
    TFRelAfretamento tela;
    tela.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(hook.messages().last(), S("Antes de enviar o arquivo, verifique se você está logado à Internet."));
    EXPECT_EQ(tela.Edt_Limite->text(), "9000000");
    EXPECT_TRUE(tela.CB_GerarArquivo->isChecked());
    tela.Data_Inicial->setDate(QDate(2026, 12, 1));
    tela.Data_Final->setDate(QDate(2026, 12, 31));
    // With "Gerar Arquivo" still ticked, this button prepares the period; once it is unticked, the
    // same button generates.
    user::click(tela.Imprimir);
    EXPECT_FALSE(QFile::exists(m_pasta.filePath("KORVELTA_AER.TXT"))) << "preparing writes nothing";

    // The second screen is opened while the first holds a prepared period. Being refused shows
    // that it does not pick up the other's tables.
    TFRelAfretamento outra;
    user::click(outra.CB_GerarArquivo);
    user::click(outra.Imprimir);
    EXPECT_TRUE(hook.messages().last().startsWith(S("Prepare o período antes de gerar"))) << "another screen, own tables";

    user::click(tela.CB_GerarArquivo);
    // The answer has to be queued before the click, because the question is asked and answered
    // while the click is being handled.
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(tela.Imprimir);
    // Four and three line ends match the pair that Prepara returns for the same period.
    EXPECT_EQ(arquivo("KORVELTA_AER.TXT").count("\r\n"), 4);
    EXPECT_EQ(arquivo("KORVELTA_ROD.TXT").count("\r\n"), 3);
    EXPECT_EQ(mail("recipient_to"), "seguradora@seguro.example;");
    EXPECT_EQ(hook.messages().last(), S("Arquivos enviados com sucesso !"));
    EXPECT_EQ(tela.StatusBar->currentMessage(), S("Arquivo Texto Gerado com Sucesso !!!"));
}

}  // namespace
