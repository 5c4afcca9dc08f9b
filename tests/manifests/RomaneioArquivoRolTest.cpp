// The drivers' handheld files: the fixed columns read whatever the locale, a bad line refusing its
// file whole, and the import into a manifest being edited: the files of another driver asked
// about, documents already on a manifest skipped, and the files deleted only once the save that
// wrote their items commits.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "manifests/modelo/UArquivoRol.h"
#include "manifests/modelo/URomaneio.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;

// A detail line: each value written from its first column (1-based) on a blank line.
QByteArray linha(std::initializer_list<std::pair<int, const char*>> campos)
{
    // The line is wide enough for the last column, 309. Blanks are what a missing field looks
    // like, so a test can leave out whichever columns it doesn't need.
    QByteArray texto(320, ' ');
    // Columns count from 1 and QByteArray from 0, hence the minus one: {5, "1234"} overwrites
    // indexes 4 to 7. As many bytes are replaced as are written, so the later columns stay in
    // place.
    for (const auto& [coluna, valor] : campos)
        texto.replace(coluna - 1, int(qstrlen(valor)), valor);
    return texto;
}

// Plate from column 1 and the driver's CPF from column 11, after three blanks. SetUp gives the
// manifest the same pair, so a file with this header belongs to its driver.
const QByteArray kCabecalho = "KVT1A23   52998224725";

QByteArray arquivo(const QList<QByteArray>& detalhes, const QByteArray& cabecalho = kCabecalho)
{
    QByteArray texto = cabecalho + "\r\n";
    for (const QByteArray& detalhe : detalhes)
        texto += detalhe + "\r\n";
    return texto;
}

// A complete detail line where only the document number and the kind vary. An empty number writes
// nothing and leaves its columns blank.
QByteArray nota(const char* numero, const char* tipo = "E")
{
    // The accented letters are single Latin-1 bytes, as in "JOS\xC9", not UTF-8. Writing them as
    // two bytes would push the rest of the value one column to the right.
    return linha({{1, "SAO"}, {5, numero}, {12, tipo}, {14, "11222333000181"}, {29, "REMETENTE LTDA"},
                  {80, "12345678909"}, {95, "JOS\xC9 DA SILVA"}, {146, "CENTRO"}, {172, "RUA A, 10"},
                  {213, "01001000"}, {222, "S\xC3O PAULO"}, {243, "SP"}, {246, "F"}, {248, "S"},
                  {250, "18/12/2026 15:40"}, {267, "     3"}, {274, "1.5;"}, {284, "2.25"}, {294, "1500.00"},
                  {309, "  80.10"}});
}

TEST(LeArquivoROL, ColumnsAreReadWithPointDecimalsWhateverTheLocale)
{
    // A default-built QLocale is a copy of the current default, kept so that it can be put back.
    const QLocale antes;
    // German writes decimals with a comma, so a reader that followed the default locale would not
    // get 1.5 out of "1.5".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const ArquivoRol lido = LeArquivoROL(arquivo({nota("1234"), linha({{1, "CPQ"}, {5, "77"}, {12, "C"}})}));
    // Restored before the first ASSERT, which leaves the test on failure and would otherwise leave
    // later tests running in German.
    QLocale::setDefault(antes);
    ASSERT_TRUE(lido.lido()) << lido.erro.toStdString();
    EXPECT_EQ(lido.placa + '|' + lido.cpf, "KVT1A23|52998224725");
    ASSERT_EQ(lido.itens.size(), 2);
    const ItemArquivoRol& n = lido.itens[0];
    // Joined into one string so that a single comparison covers all the text fields. It also shows
    // that the padding blanks are gone and the Latin-1 bytes became proper letters.
    EXPECT_EQ(QStringList({n.sigla, n.numero, n.tipo, n.cnpjOutro, n.nomeOutro, n.cnpjVisitado, n.nomeVisitado, n.bairro,
                           n.endereco, n.cep, n.cidade, n.uf, n.avista}).join('|'),
              QString::fromUtf8("SAO|1234|E|11222333000181|REMETENTE LTDA|12345678909|JOSÉ DA SILVA|CENTRO|RUA A, 10|"
                                "01001000|SÃO PAULO|SP|S"));
    EXPECT_TRUE(n.freteDestinatario);
    EXPECT_EQ(n.emissao, QDateTime(QDate(2026, 12, 18), QTime(15, 40)));
    EXPECT_EQ(n.volumes, 3);
    // Raw Currency values carry four decimals: 1.5 is 15000, 2.25 is 22500 and 80.10 is 801000.
    EXPECT_EQ(n.peso, Currency::fromRaw(15000)) << "a ';' counts as a blank";
    EXPECT_EQ(n.cubagem, Currency::fromRaw(22500));
    EXPECT_EQ(n.valorDeclarado, Currency::fromWhole(1500));
    EXPECT_EQ(n.valorFrete, Currency::fromRaw(801000));
    // This pick-up fills only the first three fields. The blank ones must give zero, an invalid
    // date or false, and not an error.
    const ItemArquivoRol& c = lido.itens[1];
    EXPECT_EQ(c.volumes, 0) << "a blank volumes field";
    EXPECT_EQ(c.peso, Currency());
    EXPECT_FALSE(c.emissao.isValid());
    EXPECT_FALSE(c.freteDestinatario);
    EXPECT_EQ(c.linha, 3);
}

TEST(LeArquivoROL, ABadLineRefusesTheWholeFileNamingIt)
{
    QByteArray semNumero = nota("");
    // Each case supplies the third line of the file and the exact message expected for it. The
    // message quotes the field without its padding, so "  2.5" is reported as "2.5".
    struct Caso {
        const char* nome;
        QByteArray terceira;
        const char* erro;
    } casos[] = {
        {"note number with a letter", nota("12A4"), "número de documento \"12A4\" inválido"},
        {"no number", semNumero, "número de documento \"\" inválido"},
        {"unknown kind", nota("1", "X"), "tipo de documento \"X\" desconhecido"},
        {"comma decimals", linha({{1, "SAO"}, {5, "9"}, {12, "E"}, {274, "1,5"}}), "peso \"1,5\" inválido"},
        {"impossible date", linha({{1, "SAO"}, {5, "9"}, {12, "E"}, {250, "31/02/2026 10:00"}}),
         "data de emissão \"31/02/2026 10:00\" inválida"},
        {"volumes not whole", linha({{1, "SAO"}, {5, "9"}, {12, "E"}, {267, "  2.5"}}), "volumes \"2.5\" inválidos"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const ArquivoRol lido = LeArquivoROL(arquivo({nota("1"), caso.terceira, nota("2")}));
        EXPECT_FALSE(lido.lido());
        EXPECT_EQ(lido.linhaErro, 3);
        EXPECT_EQ(lido.erro, QString::fromUtf8(caso.erro));
        EXPECT_TRUE(lido.itens.isEmpty());
    }
    EXPECT_EQ(LeArquivoROL("").linhaErro, 1) << "no header";
    EXPECT_TRUE(LeArquivoROL(arquivo({nota("1"), ""})).lido()) << "a blank last line is not a document";
}

class RomaneioArquivoRolTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Manifest 500 already carries notes 3 and 4. Note 3 has remanejar 'N' and is still held
        // by it, so an import must skip it; note 4 has 'S' and may go onto another manifest.
        runScript("delete from dbo.romaneioitem; delete from dbo.romaneio; delete from dbo.romaneio_numero;"
                  "update dbo.nota_despacho set status = 'L', ext_sig_empresa_romaneio_distr = null, "
                  "ext_cod_romaneio_distr = null, ext_cod_romaneio_distr_item = null;"
                  "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status) "
                  "values (1, 500, 'KVT1A23', '52998224725', localtimestamp(0), 'L');"
                  "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
                  "tipo_doc, remanejar) values (1, 500, 1, 1, '3', 'E', 'N'), (1, 500, 2, 1, '4', 'E', 'S')");
        SessaoRomaneio s;
        s.usuario = QStringLiteral("OPERADOR");
        s.grupo = 1;
        s.sigla = QStringLiteral("SAO");
        romaneio = std::make_unique<TRomaneio>(&main(), s);
        romaneio->Tela.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        // Every question is recorded and answered no, so a file of another driver is declined.
        romaneio->Tela.pergunta = [this](const QString& texto, const QString&) {
            perguntas << texto;
            return false;
        };
        // QTemporaryDir::path() has no slash at its end, so it is added here.
        romaneio->DiretorioRol = pasta.path() + QLatin1Char('/');
        romaneio->Incluir();
        // Driver and plate must be filled before an import, which refuses to start without them.
        // They match kCabecalho, so files with the default header raise no question.
        romaneio->QryRomaneio->fieldByName("CPF_MOTORISTA").setValue("52998224725");
        romaneio->QryRomaneio->fieldByName("PLACA").setValue("KVT1A23");
        romaneio->QryRomaneio->fieldByName("ODOM_INICIAL").setValue(10);
        romaneio->Operacao = QStringLiteral("1 - DISTRIBUIÇÃO URBANA");
    }
    void TearDown() override
    {
        // The model was built on the main() connection, so it goes before the base class tears the
        // session down.
        romaneio.reset();
        SessaoTest::TearDown();
    }
    void grava(const QString& nome, const QByteArray& conteudo)
    {
        // The file closes when f leaves scope, which puts the content on disk before the import
        // reads it.
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // Sorted by name, so the tests can compare the list as a whole.
    QStringList arquivos() const { return QDir(pasta.path()).entryList(QDir::Files, QDir::Name); }
    QString itens()
    {
        QStringList lista;
        // Walks the dataset itself, so the current item is past the end afterwards.
        korv::db::Dataset& i = *romaneio->QryRomaneioItem;
        for (i.first(); !i.eof(); i.next())
            lista << i.fieldByName("DOCUMENTO").asString() + '/' + i.fieldByName("TIPO_DOC").asString() + '/'
                         + i.fieldByName("REMESSA_CADASTRADA").asString() + '/' + i.fieldByName("ENDERECO").asString() + '/'
                         + i.fieldByName("DEST_ENDERECO").asString();
        return lista.join(',');
    }

    // googletest builds a new fixture for each test, so each one starts with an empty folder,
    // removed at the end with whatever is left in it.
    QTemporaryDir pasta;
    std::unique_ptr<TRomaneio> romaneio;
    QStringList mensagens, perguntas;
};

TEST_F(RomaneioArquivoRolTest, AnEmptyFolderAndAMissingDriverSaySo)
{
    romaneio->ImportaArquivosROL();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Não Existe arquivo de rol da operação rodoviário p/importar")});
    mensagens.clear();
    // The file written next is a good one, so the missing plate alone causes the refusal.
    romaneio->QryRomaneio->fieldByName("PLACA").setValue(QVariant());
    grava("A.ROL", arquivo({nota("1")}));
    romaneio->ImportaArquivosROL();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Informe motorista e placa do veículo")});
    EXPECT_EQ(romaneio->QryRomaneioItem->recordCount(), 0);
}

TEST_F(RomaneioArquivoRolTest, FilesBecomeItemsAndGoOnlyWhenTheSaveCommits)
{
    // A: this driver's run, with a note already on a manifest (3) and one moved off another (4).
    grava("A.ROL", arquivo({nota("1"), nota("3"), nota("4"), linha({{1, "SAO"}, {5, "77"}, {12, "C"}, {172, "RUA DA COLETA"}})}));
    // B: another driver's run, declined. C: a bad line.
    grava("B.ROL", arquivo({nota("2")}, "KVT1A23   11144477735"));
    grava("C.rol", arquivo({nota("5"), nota("X")}));
    romaneio->ImportaArquivosROL();
    EXPECT_EQ(perguntas.size(), 1) << "only B's driver differs";
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("O arquivo C.rol não foi importado: linha 3, número de documento \"X\" inválido.")});
    EXPECT_EQ(romaneio->StatusImportacao, "S") << "a declined file after an imported one says nothing";
    // Note 3 is absent and note 4 present. Notes are padded to six digits and pick-ups to seven,
    // and a pick-up's address goes to DEST_ENDERECO while a note's goes to ENDERECO.
    EXPECT_EQ(itens(), "SAO000001/E/N/RUA A, 10/,SAO000004/E/N/RUA A, 10/,SAO0000077/C/N//RUA DA COLETA");
    EXPECT_EQ(arquivos(), (QStringList{"A.ROL", "B.ROL", "C.rol"})) << "nothing deleted before the save";

    romaneio->ImportaArquivosROL();
    EXPECT_EQ(romaneio->QryRomaneioItem->recordCount(), 3) << "a file waiting for the save is not read twice";

    mensagens.clear();
    ASSERT_TRUE(romaneio->GravarClick()) << mensagens.join(" | ").toStdString();
    // Only A was imported, so only A is deleted: the declined and the refused file stay.
    EXPECT_EQ(arquivos(), (QStringList{"B.ROL", "C.rol"}));
    // Manifest 500 is left out because it still has its own rows for 3 and 4.
    EXPECT_EQ(valor("select string_agg(num_doc || remessa_cadastrada, ',' order by num_item) from dbo.romaneioitem "
                    "where numero_seq <> 500").toString(), "1N,4N,77N");
}

TEST_F(RomaneioArquivoRolTest, ACancelledOrFailedSaveKeepsTheFiles)
{
    grava("A.ROL", arquivo({nota("1")}));
    romaneio->ImportaArquivosROL();
    ASSERT_EQ(romaneio->QryRomaneioItem->recordCount(), 1);
    romaneio->Cancelar();
    EXPECT_EQ(arquivos(), QStringList{"A.ROL"});

    // A new manifest starts blank, so the header is filled again as in SetUp.
    romaneio->Incluir();
    romaneio->QryRomaneio->fieldByName("CPF_MOTORISTA").setValue("52998224725");
    romaneio->QryRomaneio->fieldByName("PLACA").setValue("KVT1A23");
    romaneio->QryRomaneio->fieldByName("ODOM_INICIAL").setValue(10);
    romaneio->ImportaArquivosROL();
    // The same file is read again, so cancelling also dropped its mark as waiting for a save.
    ASSERT_EQ(romaneio->QryRomaneioItem->recordCount(), 1);
    romaneio->Operacao.clear();  // the save stops before anything is written
    EXPECT_FALSE(romaneio->GravarClick());
    EXPECT_EQ(arquivos(), QStringList{"A.ROL"});
}

}  // namespace
