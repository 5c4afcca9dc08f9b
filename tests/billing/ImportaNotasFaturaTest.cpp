// "Importar Notas de Despacho" of the invoice screen: the pre-invoice reader against files typed
// from the layouts, the import of pre-invoice files and of a freight sheet into a real invoice,
// and the clerk's path through the screen's widgets.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "app/UMenuOperacional.h"
#include "billing/modelo/UImportaFaturaND.h"
#include "billing/modelo/UPreFaturaEDI.h"
#include "billing/tela/UCadFatura.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "documents/UImportaFreteND.h"
#include "forms/UPesqSimples.h"
#include "forms/Umensagem.h"
#include "platform/office/Codificacao.h"
#include "platform/office/Planilha.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;

namespace {

// A record of fixed columns: each text placed at its column (from 1), blanks between.
QString Registro(const QString& tipo, const std::map<int, QString>& campos)
{
    // The map hands over the columns in ascending order, so the line only grows to the right. A
    // short field is followed by blanks up to the next column; a field running into the next one
    // is cut there. With "396", "001" at column 4 fills columns 4 to 6 and the text at 7 follows
    // without blanks.
    QString linha = tipo;
    for (const auto& [coluna, texto] : campos) {
        if (linha.size() < coluna - 1)
            linha += QString(coluna - 1 - linha.size(), QLatin1Char(' '));
        linha = linha.left(coluna - 1) + texto;
    }
    return linha;
}

// The 14 digits of the paying client with a zero in front, filling the 15 columns the layout gives
// it. The tables hold the number without that zero.
const QString kPagador = QStringLiteral("011222333000181");

QString R391() { return Registro(QStringLiteral("391"), {{4, kPagador}, {19, QStringLiteral("PAGADOR")}}); }
// Amounts have no decimal mark: the last two digits are the cents, so 000000000032145 is 321,45.
// The date at column 32 is the payment date the reader checks.
QString R392(const QString& total = QStringLiteral("000000000032145"))
{
    return Registro(QStringLiteral("392"), {{4, QStringLiteral("PF0001")}, {24, QStringLiteral("01122026")},
                                            {32, QStringLiteral("20122026")}, {44, total}, {59, QStringLiteral("X")}});
}
// The invoice number nf starts at column 24, the ND at 57 and the freight value at 108. Passing an
// empty nd leaves blanks there, as the TECBAN files below do.
QString R393(const QString& nf, const QString& nd, const QString& valor)
{
    return Registro(QStringLiteral("393"), {{4, kPagador}, {24, nf}, {44, QStringLiteral("01122026")}, {57, nd},
                                            {69, QStringLiteral("02122026")}, {108, valor}, {123, QStringLiteral("000000000000000")}});
}
// Carries only an invoice number. Its ND, payer and value come from the 393 before it, so its
// place in the file matters.
QString R396(const QString& nf) { return Registro(QStringLiteral("396"), {{4, QStringLiteral("001")}, {7, nf}}); }

// Every line gets the ending, the last one too. The bytes are Windows-1252, not the UTF-8 of this
// source.
QByteArray Arquivo(const QStringList& linhas, const char* fim = "\r\n")
{
    return korv::office::ParaWindows1252(linhas.join(QString::fromLatin1(fim)) + QString::fromLatin1(fim));
}

// One "type:nd:nf:cnpj:value" per record, joined by "|". The payer stands in when the record has
// no cnpj of its own. A header has neither ND nor NF, hence the "C:::" at the start of the
// expected texts.
QString Resumo(const QList<RegistroPreFatura>& registros)
{
    QStringList partes;
    for (const RegistroPreFatura& r : registros)
        partes << QStringLiteral("%1:%2:%3:%4:%5").arg(QLatin1Char(r.tipo)).arg(r.nd, r.nf, r.cnpj.isEmpty() ? r.pagador : r.cnpj,
                                                                                    r.valor.toText());
    return partes.join(QLatin1Char('|'));
}

TEST(LeitorPreFatura, RecordsOfBothLayouts)
{
    const QString cabecalho = QStringLiteral("CABECALHO KORVELTA");
    // The two layouts differ in which record makes a document. In TECBAN the 393 does, and the ND
    // it carries is left empty in the result; in PREFAT the 393 only sets the ND and value that
    // each following 396 repeats. Blank lines are passed over, even between two 396. The value
    // "150" reads as 1,50 without leading zeros.
    struct Caso {
        const char* nome;
        QString layout;
        QStringList linhas;
        QString esperado;
    } casos[] = {
        {"TECBAN: each 393 is a document, 396 makes nothing", QStringLiteral("TECBAN"),
         {cabecalho, R391(), R392(), R393(QStringLiteral("00000000000000004501"), QStringLiteral("000000007001"),
                                           QStringLiteral("000000000032145")),
          R396(QStringLiteral("00004501"))},
         QStringLiteral("C:::011222333000181:321,45|T::00000000000000004501:011222333000181:321,45")},
        {"PREFAT: two 396 after one 393 are two items of the same ND", QStringLiteral("PREFAT"),
         {cabecalho, R391(), R392(), R393(QStringLiteral("4501"), QStringLiteral("000000007001"), QStringLiteral("000000000032145")),
          R396(QStringLiteral("00004501")), QStringLiteral("   "), QString(), R396(QStringLiteral("00004502"))},
         QStringLiteral("C:::011222333000181:321,45|P:000000007001:00004501:011222333000181:321,45|"
                        "P:000000007001:00004502:011222333000181:321,45")},
        {"a value cut short by the end of the line is read as far as it goes", QStringLiteral("TECBAN"),
         {cabecalho, R391(), R392(), R393(QStringLiteral("9"), QStringLiteral("1"), QStringLiteral("150"))},
         QStringLiteral("C:::011222333000181:321,45|T::9:011222333000181:1,50")},
        {"types not read are skipped", QStringLiteral("PREFAT"),
         {cabecalho, QStringLiteral("395 QUALQUER COISA"), R391(), R392(), Registro(QStringLiteral("394"), {{4, QStringLiteral("X")}})},
         QStringLiteral("C:::011222333000181:321,45")},
    };
    for (const Caso& caso : casos) {
        // Both line endings must give the same records, so no carriage return may stay in a field.
        for (const char* fim : {"\r\n", "\n"}) {
            TLeitorPreFatura leitor(caso.layout);
            EXPECT_EQ(Resumo(leitor.LeArquivo(Arquivo(caso.linhas, fim))), caso.esperado) << caso.nome;
        }
    }
}

TEST(LeitorPreFatura, RefusedFiles)
{
    const QString nd = QStringLiteral("000000007001");
    struct Caso {
        const char* nome;
        QStringList linhas;
        const char* motivo;
    } casos[] = {
        {"the header line in lower case", {QStringLiteral("korvelta"), R391(), R392()}, "Arquivo de EDI não destinado à Korvelta!"},
        {"a value that is no number", {QStringLiteral("KORVELTA"), R391(), R392(), R393(QStringLiteral("1"), nd, QStringLiteral("00000000001A245"))},
         "Valor inválido \"00000000001A245\" na linha 4."},
        {"a payment date that is no date", {QStringLiteral("KORVELTA"), R391(), Registro(QStringLiteral("392"), {{32, QStringLiteral("31022026")}, {44, QStringLiteral("1")}})},
         "Data inválida \"31022026\" na linha 3."},
        {"a document before any header", {QStringLiteral("KORVELTA"), R391(), R393(QStringLiteral("1"), nd, QStringLiteral("100")), R392()},
         "Registro 393 antes do cabeçalho da pré-fatura (registro 392) na linha 3."},
        {"a line too short for its value", {QStringLiteral("KORVELTA"), R391(), R392(), QStringLiteral("393") + kPagador},
         "Valor inválido \"\" na linha 4."},
    };
    for (const Caso& caso : casos) {
        TLeitorPreFatura leitor(QStringLiteral("TECBAN"));
        try {
            leitor.LeArquivo(Arquivo(caso.linhas));
            ADD_FAILURE() << caso.nome << ": read";
        } catch (const EPreFatura& erro) {
            // Only EPreFatura is caught: an exception of another type would escape and fail the
            // test.
            EXPECT_EQ(QString::fromUtf8(erro.what()), QString::fromUtf8(caso.motivo)) << caso.nome;
        }
    }
}

// Every test works on invoice 1 of group 1, which starts empty. The hooks record progress lines
// and messages in the fixture, where they pile up over all imports of one test until it clears
// them.
class ImportaNotasFaturaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Points the system folder at the temporary one, so the import started from the screen
        // writes its summary where resumo() looks. It is set before any form exists.
        qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        // All invoices and notes are wiped, so the tests may count whole tables. Note 7001 is
        // worth 300 + 21,45 = 321,45, the value the files carry, and is found by NF 4501; 7002 is
        // worth 100, by NF 4601. Note 7003 is cancelled, and 7004 has sender and recipient
        // swapped, so its payer is not the invoice's.
        runScript("delete from dbo.fatura_cc; delete from dbo.faturaitem; delete from dbo.fatura;"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
                  "delete from dbo.prefatura_scopus;"
                  "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, "
                  "rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, valor_tot_frete_nd, tarifa_valor, coleta_valor, data_emissao, "
                  "rem_siglaaerea, dest_siglaaerea) values "
                  "(1, 7001, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 321.45, 300, 21.45, localtimestamp, 'GRU', 'CNF'),"
                  "(1, 7002, 'SAO', 'E', 'C', '11222333000181', '60123456000170', 100, 100, 0, localtimestamp, 'GRU', 'CNF'),"
                  "(1, 7003, 'SAO', 'C', 'C', '11222333000181', '60123456000170', 100, 100, 0, localtimestamp, 'GRU', 'CNF'),"
                  "(1, 7004, 'SAO', 'E', 'C', '60123456000170', '11222333000181', 100, 100, 0, localtimestamp, 'GRU', 'CNF');"
                  "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal)"
                  " values (1, 7001, 1, '4501'), (1, 7002, 1, '4601');"
                  "insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, cod_cnpj_cpf, sig_banco, data_vencimento, status_pcbi)"
                  " values (1, 1, 'C', '11222333000181', 'BB', '2027-02-10', 'P');");
    }
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        // The file is closed, and its content written out, when f goes out of scope here.
        return caminho;
    }
    // The summary's lines without the empty ones. A missing file gives an empty list, the same as
    // an empty summary.
    QStringList resumo()
    {
        QFile f(pasta.filePath(QStringLiteral("ResumoImportacao.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The notes on all invoices, sorted by number, or an empty text when there are none.
    QString itens()
    {
        return valor(QStringLiteral("select coalesce(string_agg(num_nd::text, ',' order by num_nd), '') from dbo.faturaitem")).toString();
    }
    // The hooks of the pre-invoice import, recording what they are told.
    GanchosPreFatura ganchos(const QStringList& arquivos)
    {
        GanchosPreFatura g;
        g.escolheArquivos = [arquivos] { return arquivos; };
        // The window's opening is recorded as "[" before its first line and its closing as "]", so
        // one list shows both the lines and the life of the window. The lambdas hold the fixture's
        // pointer and must not outlive it.
        g.abreProgresso = [this](const QString&, const QString& linha) { progresso << QStringLiteral("[") + linha; };
        g.linhaProgresso = [this](const QString& linha) { progresso << linha; };
        g.fechaProgresso = [this] { progresso << QStringLiteral("]"); };
        g.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        g.abreResumo = [this](const QString&) { ++resumosAbertos; };
        return g;
    }
    ResultadoPreFatura importa(const QString& layout, const QStringList& arquivos)
    {
        // The two ones are the group and number of the invoice SetUp creates.
        return ImportaPreFaturaEDI(main(), layout, 1, 1, ganchos(arquivos), pasta.filePath(QStringLiteral("ResumoImportacao.txt")));
    }
    // The directory and all files in it go away with the fixture, so each test has its own summary
    // file.
    QTemporaryDir pasta;
    QStringList progresso, mensagens;
    int resumosAbertos = 0;
};

TEST_F(ImportaNotasFaturaTest, PrefatFileIsStoredAndAppliedWithItsSummary)
{
    // Two 396 under one 393: NF 4501 belongs to note 7001, while 4502 belongs to no note. The
    // document is therefore once applied and once refused, within the same file.
    const QString prefat = arquivo(
        QStringLiteral("pre.txt"),
        Arquivo({QStringLiteral("KORVELTA"), R391(), R392(),
                 R393(QStringLiteral("4501"), QStringLiteral("000000007001"), QStringLiteral("000000000032145")),
                 R396(QStringLiteral("00004501")), R396(QStringLiteral("00004502"))}));
    const ResultadoPreFatura r = importa(QStringLiteral("PREFAT"), {prefat});
    ASSERT_EQ(r.sequencias.size(), 1) << mensagens.join('|').toStdString();
    // There is no "]" here: after a success the window stays open with its lines. The document not
    // found is reported but does not stop the import.
    EXPECT_EQ(progresso, (QStringList{QStringLiteral("[Importando arquivo pre.txt..."),
                                      QStringLiteral("Não foi possível definir a ND! ND: 000000007001 CNPJ Pagador: 011222333000181 "
                                                     "Valor Frete: 321,45 NF: 00004502"),
                                      QStringLiteral("Importação concluída.")}));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Arquivo pre.txt importado.")});
    EXPECT_EQ(itens(), QStringLiteral("7001"));
    // The value counts once, although both stored items carry it.
    EXPECT_EQ(valor(QStringLiteral("select tot_bruto::numeric(10,2)::text from dbo.fatura")).toString(), QStringLiteral("321.45"));
    // Both items are kept with the ND and value of the file. Group 0 marks the one whose note was
    // not found; group 1 is the note's own.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(cod_grupoempresa || '-' || numero_nd || '=' || valor::numeric(10,2), ',' "
                                   "order by item) from dbo.prefatura_scopus_item"))
                  .toString(),
              QStringLiteral("1-7001=321.45,0-7001=321.45"));
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("Pré-fatura %1 aplicada à fatura 1-1.").arg(r.sequencias.first()),
                                     QStringLiteral("ND 1-7001 incluída."), QStringLiteral("ND 7001 não localizada (valor 321,45)."),
                                     QStringLiteral("NDs incluídas: 1. NDs não incluídas: 1.")}));
    EXPECT_EQ(resumosAbertos, 1);
}

// Two pre-invoices in one file: each document is stored under the header before it, and each
// pre-invoice is applied with its own summary.
TEST_F(ImportaNotasFaturaTest, EachDocumentBelongsToTheHeaderBeforeIt)
{
    // The second 392 starts a new pre-invoice, and its document, ND 9999, has no note. If it were
    // filed under the first header, both the stored pairs and the two summaries would change.
    const QString prefat = arquivo(
        QStringLiteral("duas.txt"),
        Arquivo({QStringLiteral("KORVELTA"), R391(), R392(),
                 R393(QStringLiteral("4501"), QStringLiteral("000000007001"), QStringLiteral("000000000032145")),
                 R396(QStringLiteral("00004501")), R392(),
                 R393(QStringLiteral("9999"), QStringLiteral("000000009999"), QStringLiteral("000000000010000")),
                 R396(QStringLiteral("00009999"))}));
    const ResultadoPreFatura r = importa(QStringLiteral("PREFAT"), {prefat});
    ASSERT_EQ(r.sequencias.size(), 2) << mensagens.join('|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select string_agg(seq_prefat || ':' || cod_grupoempresa || '-' || numero_nd, ',' order by item) "
                                   "from dbo.prefatura_scopus_item"))
                  .toString(),
              QStringLiteral("%1:1-7001,%2:0-9999").arg(r.sequencias[0]).arg(r.sequencias[1]));
    // The second pre-invoice adds nothing to the invoice, yet it is stored and gets its own
    // sequence.
    EXPECT_EQ(itens(), QStringLiteral("7001"));
    const QStringList linhas = resumo();
    // Both summaries are in the same file, so each total must be found exactly once: one counts
    // the included note, the other the missing one.
    EXPECT_EQ(linhas.count(QStringLiteral("NDs incluídas: 1. NDs não incluídas: 0.")), 1) << linhas.join('|').toStdString();
    EXPECT_EQ(linhas.count(QStringLiteral("NDs incluídas: 0. NDs não incluídas: 1.")), 1) << linhas.join('|').toStdString();
}

// Each file read to its end is applied; one that fails stores nothing and the next is read; the
// sequence of a file never carries into the next one; a TECBAN file finds its ND by NF and sender.
TEST_F(ImportaNotasFaturaTest, EveryFileReadIsAppliedAndAFailedOneLeavesNothing)
{
    // A one-document file with no ND number, so the note can be found only through its NF and the
    // sender.
    const auto tecban = [](const QString& nf, const QString& valor) {
        return Arquivo({QStringLiteral("KORVELTA"), R391(), R392(), R393(nf, QString(), valor)});
    };
    // Five files, one for each outcome: "a" is good, "b" has a letter in its value, "c" has no 392
    // and "e" does not name Korvelta. The last one read, "d", is good again, which shows that no
    // failure before it stops the run or leaves anything behind.
    const QString primeiro = arquivo(QStringLiteral("a.txt"), tecban(QStringLiteral("00000000000000004501"), QStringLiteral("32145")));
    const QString falho = arquivo(QStringLiteral("b.txt"), tecban(QStringLiteral("4601"), QStringLiteral("1X")));
    const QString sem392 = arquivo(QStringLiteral("c.txt"), Arquivo({QStringLiteral("KORVELTA"), R391(),
                                                                     R393(QStringLiteral("4601"), QString(), QStringLiteral("10000"))}));
    const QString outro = arquivo(QStringLiteral("d.txt"), tecban(QStringLiteral("4601"), QStringLiteral("10000")));
    const QString alheio = arquivo(QStringLiteral("e.txt"), Arquivo({QStringLiteral("OUTRA TRANSPORTADORA"), R391(), R392()}));
    const ResultadoPreFatura r = importa(QStringLiteral("TECBAN"), {primeiro, falho, sem392, alheio, outro});
    // Only "a" and "d" give a sequence, matching the two rows stored below.
    EXPECT_EQ(r.sequencias.size(), 2);
    EXPECT_EQ(itens(), QStringLiteral("7001,7002"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.prefatura_scopus")).toInt(), 2);
    // The refused "e" speaks twice: first why, then that the operation was cancelled. Its messages
    // come before those of "d", because files are handled in the order given.
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Arquivo a.txt importado."),
                                      QStringLiteral("Não foi possível ler o arquivo selecionado!\rValor inválido \"1X\" na linha 4."),
                                      QStringLiteral("Não foi possível ler o arquivo selecionado!\rRegistro 393 antes do cabeçalho da "
                                                     "pré-fatura (registro 392) na linha 3."),
                                      QStringLiteral("Arquivo de EDI não destinado à Korvelta!"),
                                      QStringLiteral("Não foi possível ler o arquivo selecionado!\rOperação cancelada."),
                                      QStringLiteral("Arquivo d.txt importado.")}));
    EXPECT_EQ(progresso.count(QStringLiteral("]")), 2) << "the failed files' windows close; the refused one had none";

    // A cancelled dialog applies nothing and writes no summary.
    progresso.clear();
    mensagens.clear();
    // The first run left a summary. It is removed so that the empty result below proves that the
    // cancelled dialog wrote none.
    QFile::remove(pasta.filePath(QStringLiteral("ResumoImportacao.txt")));
    EXPECT_TRUE(importa(QStringLiteral("TECBAN"), {}).sequencias.isEmpty());
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_TRUE(resumo().isEmpty());
}

// The freight sheet of a client without a pre-invoice layout, in the session's one transaction.
class PlanilhaFretesFaturaTest : public ImportaNotasFaturaTest {
protected:
    QString planilha(const QStringList& titulos, const std::vector<std::map<QString, QVariant>>& linhas)
    {
        // The titles become row 0, and each map fills the columns named by its keys. A title
        // missing from the map leaves an empty cell; a key that is not among the titles is dropped
        // without notice, so a misspelt key would go unseen.
        std::vector<std::vector<QVariant>> celulas{std::vector<QVariant>(titulos.begin(), titulos.end())};
        for (const auto& linha : linhas) {
            std::vector<QVariant> valores;
            for (const QString& t : titulos)
                valores.push_back(linha.count(t) ? linha.at(t) : QVariant());
            celulas.push_back(valores);
        }
        // The counter gives each sheet of a test its own name, "fretes1.xlsx" first, so none
        // overwrites an earlier one.
        const QString caminho = pasta.filePath(QStringLiteral("fretes%1.xlsx").arg(++planilhas));
        korv::office::GravaPlanilhaXlsx(caminho, QStringLiteral("Plan1"), celulas);
        return caminho;
    }
    // Hides the pre-invoice importa of the base class, and runs the sheet import on the same
    // invoice, 1 of group 1.
    FimImportaFaturaND importa(const QString& arquivo)
    {
        GanchosImportaFaturaND g;
        g.escolheArquivo = [arquivo] { return arquivo; };
        // The sheet is staged through the connection the import hands over. It has to be that one,
        // because a temporary table is visible only in the session that created it.
        g.encena = [](korv::db::Connection& conexao, const QString& a) {
            return ImportaPlanilhaExcel(a, QString(), QStringLiteral("auximpfatnd"), nullptr, conexao, 43, QString(),
                                        TitulosSeguintesPlanilhaFrete().join(QString()));
        };
        g.criticaFiscal = [](korv::db::Connection&, const QList<std::pair<int, int>>& nds) {
            QStringList falhas;
            for (const auto& [grupo, nd] : nds)
                if (nd == 0)
                    falhas << QStringLiteral("%1 - %2 : ND inexistente").arg(grupo).arg(nd);
            return falhas;
        };
        g.mensagem = [this](const QString& texto, bool) { mensagens << texto; };
        g.abreResumo = [this](const QString&) { ++resumosAbertos; };
        return ImportaPlanilhaFretesFatura(main(), 1, 1, g, pasta.filePath(QStringLiteral("ResumoImportacao.txt")));
    }
    bool staging()
    {
        // Whether the table exists is asked first, since counting a missing table would raise an
        // error. A missing table and an empty one both mean that nothing is staged.
        if (!valor(QStringLiteral("select to_regclass('pg_temp.auximpfatnd') is not null")).toBool())
            return false;
        return valor(QStringLiteral("select count(*) from pg_temp.auximpfatnd")).toInt() > 0;
    }
    int planilhas = 0;
};

TEST_F(PlanilhaFretesFaturaTest, SheetChargesReplaceTheNDsAndItsNDsJoinTheInvoice)
{
    const QStringList titulos = TitulosPlanilhaFrete() + TitulosSeguintesPlanilhaFrete();
    // One row for each outcome. For 7001, TC is not to be calculated and replaces the collection
    // charge, while Tarifa is marked "S", so its 1 is ignored. Note 7003 is cancelled, 7004 has
    // another payer, the fourth row has neither group nor ND, and 7002 brings no charges.
    const QString arquivo =
        planilha(titulos, {{{"Grupo", 1}, {"ND", 7001}, {"TC", QStringLiteral("12,5")}, {"TC Calc.", QStringLiteral("N")},
                            {"Tarifa", 1}, {"Tarifa Calc.", QStringLiteral("S")}},
                           {{"Grupo", 1}, {"ND", 7003}},
                           {{"Grupo", 1}, {"ND", 7004}, {"TC", 5}},
                           {{"Outros", QStringLiteral("SEM ND")}},
                           {{"Grupo", 1}, {"ND", 7002}}});
    ASSERT_EQ(importa(arquivo), FimImportaFaturaND::Aplicada) << mensagens.join('|').toStdString();
    // The fiscal findings come first, then one line per row in sheet order. The row without an ND
    // shows up in both, as 0 - 0. Note 7001 goes from 321,45 to 12,50 + 300,00 = 312,50, and 7002
    // shows no amounts because its freight did not change.
    EXPECT_EQ(resumo(), (QStringList{QStringLiteral("0 - 0 : ND inexistente"),
                                     QStringLiteral("1 - 7001: Incluída na fatura. Frete de 321,45 para 312,50."),
                                     QStringLiteral("1 - 7003: Nota de Despacho esta Cancelada."),
                                     QStringLiteral("1 - 7004: Pagador da Nd difere do pagador da Fatura."),
                                     QStringLiteral("0 - 0: Nota de Despacho não Cadastrada."),
                                     QStringLiteral("1 - 7002: Incluída na fatura.")}));
    EXPECT_EQ(itens(), QStringLiteral("7001,7002"));
    EXPECT_EQ(valor(QStringLiteral("select coleta_valor::numeric(10,2) || '/' || tarifa_valor::numeric(10,2) || '/' || "
                                   "valor_tot_frete_nd::numeric(10,2) from dbo.nota_despacho where numero_nd = 7001"))
                  .toString(),
              QStringLiteral("12.50/300.00/312.50"))
        << "a charge marked to calculate keeps the ND's own";
    // The row asked for a charge of 5 on this note; the refusal comes with no trace of it.
    EXPECT_EQ(valor(QStringLiteral("select coleta_valor::numeric(10,2)::text from dbo.nota_despacho where numero_nd = 7004")).toString(),
              QStringLiteral("0.00"))
        << "a refused ND is left as it was";
    // The invoice adds the new freight, not the old: 312,50 for 7001 and 100 for 7002.
    EXPECT_EQ(valor(QStringLiteral("select tot_bruto::numeric(10,2)::text from dbo.fatura")).toString(), QStringLiteral("412.50"));
    EXPECT_GE(valor(QStringLiteral("select count(*) from dbo.nota_despacho_alteracoes where numero_nd = 7001")).toInt(), 1);
    EXPECT_FALSE(staging()) << "nothing staged is left behind";
}

// An ND named twice: the second row prices on top of the first, and each change is logged with
// the columns it changed (joining the invoice is no change of the charges).
TEST_F(PlanilhaFretesFaturaTest, AnNDNamedTwiceTakesBothRowsInTurn)
{
    // Note 7001 comes first with TC and last with TE, with another note between them. TC sets the
    // collection charge and TE the delivery charge, so the second row must keep what the first one
    // set.
    const QString arquivo = planilha(TitulosPlanilhaFrete(), {{{"Grupo", 1}, {"ND", 7001}, {"TC", QStringLiteral("12,5")}},
                                                              {{"Grupo", 1}, {"ND", 7002}},
                                                              {{"Grupo", 1}, {"ND", 7001}, {"TE", 3}}});
    // The change log is not emptied by SetUp, so its highest id is taken before the import and
    // only newer entries are counted.
    const int ultimo = valor(QStringLiteral("select coalesce(max(id), 0) from dbo.nota_despacho_alteracoes")).toInt();
    ASSERT_EQ(importa(arquivo), FimImportaFaturaND::Aplicada) << mensagens.join('|').toStdString();
    const QStringList linhas = resumo();
    ASSERT_EQ(linhas.size(), 3) << linhas.join('|').toStdString();
    // Only the start is compared here and in the third line: the new totals are left out, while
    // the collection and delivery charges are checked in the database below.
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("1 - 7001: Incluída na fatura. Frete de 321,45 para "))) << linhas[0].toStdString();
    EXPECT_EQ(linhas[1], QStringLiteral("1 - 7002: Incluída na fatura."));
    // The second row finds the note already on the invoice, which is no refusal: its charge is
    // still applied.
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("1 - 7001: Já está na fatura. Frete de "))) << linhas[2].toStdString();
    EXPECT_EQ(itens(), QStringLiteral("7001,7002"));
    EXPECT_EQ(valor(QStringLiteral("select coleta_valor::numeric(10,2) || '/' || entrega_valor::numeric(10,2) || '/' || "
                                   "ext_cod_fatura from dbo.nota_despacho where numero_nd = 7001"))
                  .toString(),
              QStringLiteral("12.50/3.00/1"));
    const QString novas = QStringLiteral(" from dbo.nota_despacho_alteracoes where numero_nd = 7001 and id > %1").arg(ultimo);
    EXPECT_EQ(valor(QStringLiteral("select count(*)") + novas).toInt(), 2);
    // Pairs the two new entries, older against newer, and must find exactly one pair. The older
    // one's new values equal the newer one's old values, so the second change started from the
    // first one's result. Each entry names only its own charge. Both %1 are filled by the one
    // argument.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from (select *%1) a, (select *%1) b "
                                   "where a.id < b.id "
                                   "and a.valor_update = b.valor_deleted and a.campos_alterados like '%COLETA_VALOR%' "
                                   "and b.campos_alterados like '%ENTREGA_VALOR%' and b.campos_alterados not like '%COLETA_VALOR%' "
                                   "and a.campos_alterados not like '%EXT_COD_FATURA%'").arg(novas))
                  .toInt(),
              1);
}

TEST_F(PlanilhaFretesFaturaTest, AnUnknownHeaderOrAFailureLeavesNothing)
{
    // The third title is no known column, so the sheet is refused by its header, before any row is
    // applied.
    ASSERT_EQ(importa(planilha({QStringLiteral("Grupo"), QStringLiteral("ND"), QStringLiteral("drop table x")}, {{{"Grupo", 1}, {"ND", 7001}}})),
              FimImportaFaturaND::PlanilhaRecusada);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Ocorreu um erro ao importar a planilha de fretes!"));
    EXPECT_FALSE(staging());
    // A negative charge fails the totals rule: nothing of the sheet is applied.
    mensagens.clear();
    // Note 7002 comes first and is valid by itself. It must still be missing from the invoice
    // after the negative charge of the second row, because the sheet is applied whole or not at
    // all.
    EXPECT_EQ(importa(planilha(TitulosPlanilhaFrete(), {{{"Grupo", 1}, {"ND", 7002}}, {{"Grupo", 1}, {"ND", 7001}, {"TC", -5}}})),
              FimImportaFaturaND::Erro);
    EXPECT_EQ(itens(), QString());
    EXPECT_FALSE(staging());
    // Neither the refused sheet nor the failed one opens a summary.
    EXPECT_EQ(resumosAbertos, 0);
}

// The clerk's path: a PREFAT client's invoice imports a file through the dialog host and reads
// its summary; the invoice shows the ND.
TEST_F(ImportaNotasFaturaTest, ClerkImportsAPreInvoiceFileFromTheInvoiceScreen)
{
    // The screen asks for its rights, so the menu entry is granted before the form is created.
    adminExecute(QStringLiteral("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
                                "'Lançamento Fatura', 'S') on conflict do nothing"));
    todosDireitosNivel3(QStringLiteral("Faturamento"), QStringLiteral("Lançamento Fatura"));
    // The client's layout tells the screen which import to run. SetUp does not touch this column,
    // so the test sets it back to null at its end.
    runScript("update dbo.cliente set prefatura = 'PREFAT' where codigo_cnpj_cpf = '11222333000181';");
    const QString prefat = arquivo(
        QStringLiteral("pre.txt"),
        Arquivo({QStringLiteral("KORVELTA"), R391(), R392(),
                 R393(QStringLiteral("4501"), QStringLiteral("000000007001"), QStringLiteral("000000000032145")),
                 R396(QStringLiteral("00004501"))}));
    QPointer<TFCadFatura> tela = new TFCadFatura;
    tela->show();
    // Opens invoice 1 of group 1, the one SetUp leaves without items.
    tela->Documento().Abre({1, 1});
    tela->PageControl->setCurrentWidget(tela->TabNotaDespacho);
    ASSERT_TRUE(tela->Importar->isEnabled());
    // File name and message answer are both queued before the click, since the whole import runs
    // inside it.
    hook.answerNextFileName(prefat);
    hook.answerMessageContaining(QStringLiteral("importado"), QMessageBox::Ok);
    user::click(tela->Importar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Arquivo pre.txt importado.")});
    // The grid and the total already show the note without reopening the invoice, so the screen
    // reads its data again after the import.
    EXPECT_EQ(tela->DBGrid_1->dataset()->recordCount(), 1);
    EXPECT_EQ(tela->DbEdt_TotLiquido->text(), QStringLiteral("321,45"));
    EXPECT_TRUE(resumo().contains(QStringLiteral("ND 1-7001 incluída.")));
    // Message windows still open under the form are closed before the form is deleted.
    for (auto* janela : tela->findChildren<TFmensagem*>())
        janela->close();
    delete tela.data();
    runScript("update dbo.cliente set prefatura = null;");
}

}  // namespace
