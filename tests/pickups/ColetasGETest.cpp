// The GE customer's pick-up files: the fixture's orders and refusals, the file's lines as sent, several
// files at once with an unreadable one and a header-only one, a file that fails in the database leaving
// nothing, and the line checks before the order's own.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "FuncaoGlobal/UGlobais.h"
#include "app/UMenuOperacional.h"
#include "pickups/modelo/UArquivoGE.h"
#include "pickups/tela/UImportaColetasGE.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/db/TextArray.h"
#include "platform/office/LinhasTexto.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// The texts compared here carry accents, as in "não cadastrado", so the literals are decoded as
// UTF-8. Read as Latin-1, an accented letter would become two characters and the comparisons with
// the database's messages would fail.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Common ground of the pick-up file tests: a registered sender with a full address, a destination
// code taken from the database, and a folder for the files. Lines are built by linha() or the
// fixture file, then go in through ImportaArquivoGE, the screen, or the database function called
// directly.
class ColetasGETest : public cadtest::SessaoTest {
public:
    // The base SetUp runs first because the statements below need its session and connection. The
    // inserts skip rows that already exist, so the setup can run again before each test over the
    // same database. The city goes in before the client, whose insert looks up the city's code.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsColeta();
        adminExecute(S(
            "insert into dbo.cidade (descricao, sig_estado, localizacao, sig_siglaaerea) "
            " select 'CIDADE COLETA GE', 'SP', 'C', (select min(sigla) from dbo.siglaaerea) "
            " where not exists (select 1 from dbo.cidade where descricao = 'CIDADE COLETA GE');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, bairro, cep, cod_cidade) "
            " select '68333444000100', 'EXPEDIDOR GE', 'RUA DAS COLETAS', 'CENTRO', '01001000', "
            " (select min(codigo) from dbo.cidade where descricao = 'CIDADE COLETA GE') on conflict do nothing;"));
        // The destination is read from the table instead of being written into the tests, so
        // whatever codes the database holds, the lines name a registered one.
        m_destino = valor(S("select max(sigla) from dbo.siglaaerea")).toString();
    }

    // Writes a file into the temporary folder and returns its full path. The content stays in
    // bytes and the file is opened without text translation, so "\r\n" and "\n" reach the disk
    // exactly as the test wrote them. QFile closes when the method returns, so the content is
    // complete before a reader opens the path.
    QString escreve(const QString& nome, QByteArray conteudo)
    {
        // A file kept in the source tree cannot know which destination this database has. It
        // carries {DEST} in that place, and the real code is put in here.
        conteudo.replace("{DEST}", m_destino.toLatin1());
        const QString caminho = m_pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }

    // Copies the fixture from the source tree, found through KORVELTA_SOURCE_DIR, into the
    // temporary folder by way of escreve(), which fills in the destination. EXPECT is used because
    // a gtest ASSERT cannot stand in a function that returns a value.
    QString fixture()
    {
        QFile f(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + S("/tests/pickups/fixtures/coletas_ge.txt"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return escreve(S("coletas_ge.txt"), f.readAll());
    }

    // Builds the shortest line the import accepts: twelve separators, so thirteen fields, with
    // recipient, content, packaging, contact and remark left empty. The filled ones are sender,
    // date, time, destination, volumes 1, weight 1 and value 0. The three texts go in with one
    // arg() call, so a "%" inside one would not be taken for a later marker.
    QString linha(const char* data, const char* hora = "10:00")
    {
        return S("68333444000100;%1;%2;;;%3;1;1;0;;;;").arg(S(data), S(hora), m_destino);
    }

    // Both counters look at the whole table, so a test takes the count before it acts and compares
    // the difference instead of a fixed total.
    int arquivos() { return valor(S("select count(*) from dbo.arquivo_ge")).toInt(); }
    int coletas() { return valor(S("select count(*) from dbo.coleta")).toInt(); }

    // gtest builds a new fixture object for each test, so every test starts with an empty folder,
    // and the folder is removed with the object.
    QTemporaryDir m_pasta;
    QString m_destino;
};

TEST_F(ColetasGETest, TheFixtureGivesTwoOrdersAndKeepsTheRefusedLine)
{
    const int antes = coletas();
    const int id = ImportaArquivoGE(main(), fixture(), S("OPERADOR"));
    // Three lines are stored but two orders come out, because the third line names a sender that
    // is not registered. One refused line does not hold back the others of its file.
    EXPECT_EQ(coletas(), antes + 2);

    // The lines as sent: header dropped, the blank line skipped, trailing blanks kept.
    korv::db::Dataset linhas(&main(), S("select linha from dbo.arquivo_ge_linha where id_arquivo = :i order by id_linha"));
    linhas.setParamValues({id});
    linhas.open();
    // An ASSERT, since the next check reads the first row and has no meaning without one.
    ASSERT_EQ(linhas.recordCount(), 3);
    EXPECT_TRUE(linhas.field(0).asString().endsWith(S("DOCA 2   ")));

    korv::db::Dataset r(&main(), S("select * from dbo.stored_importa_arquivo_ge_relatorio(:i)"));
    r.setParamValues({id});
    r.open();
    ASSERT_EQ(r.recordCount(), 3);
    EXPECT_EQ(r.fieldByName(S("Mensagem")).asString(), S("Coleta gerada."));
    EXPECT_EQ(r.fieldByName(S("Grupo")).asInteger(), 1);
    // The group's numbering may already have started, so the first number is kept and the second
    // order is checked relative to it.
    const int primeira = r.fieldByName(S("Coleta")).asInteger();
    r.next();
    EXPECT_EQ(r.fieldByName(S("Mensagem")).asString(), S("Coleta gerada."));
    // The group's next numbers, in line order.
    EXPECT_EQ(r.fieldByName(S("Coleta")).asInteger(), primeira + 1);
    // The highest number in the group is still the second order's, which shows that the refused
    // third line used up no number.
    EXPECT_EQ(valor(S("select max(numero_coleta) from dbo.coleta where cod_grupoempresa = 1")).toInt(), primeira + 1);
    r.next();
    EXPECT_EQ(r.fieldByName(S("Linha")).asInteger(), 3);
    EXPECT_TRUE(r.fieldByName(S("Coleta")).isNull());
    EXPECT_EQ(r.fieldByName(S("Mensagem")).asString(), S("Remetente 99999999000199 não cadastrado."));

    // The destination row is joined on the group and number, so one read checks both the order and
    // its destination. An order without a destination row would give no result and stop at the eof
    // check.
    korv::db::Dataset c(&main(), S("select c.*, d.sig_dest_aerea as destino_linha, d.volume_dest, c.status_transacao "
                                   "from dbo.coleta c join dbo.coletadestino d using (cod_grupoempresa, numero_coleta) "
                                   "where c.cod_grupoempresa = 1 and c.numero_coleta = :n"));
    c.setParamValues({primeira});
    c.open();
    ASSERT_FALSE(c.eof());
    EXPECT_EQ(c.fieldByName(S("cod_cnpj_cpf_remetente")).asString(), S("68333444000100"));
    EXPECT_EQ(c.fieldByName(S("status")).asString(), S("L"));
    EXPECT_EQ(c.fieldByName(S("status_transacao")).asString(), S("OK"));
    // The line's separate date and time fields come together in this one column.
    EXPECT_EQ(c.fieldByName(S("data_hora_para_coleta")).asDateTime(), QDateTime(QDate(2031, 3, 15), QTime(9, 30)));
    EXPECT_EQ(c.fieldByName(S("cod_cnpj_cpf_destinatario")).asString(), S("11222333000181"));
    EXPECT_EQ(c.fieldByName(S("nome_destinatario")).asString(), S("LOJA CENTRAL"));
    EXPECT_EQ(c.fieldByName(S("destino_linha")).asString(), m_destino);
    EXPECT_EQ(c.fieldByName(S("volume_dest")).asInteger(), 3);
    EXPECT_EQ(c.fieldByName(S("peso_total")).asString(), S("12,5"));
    EXPECT_EQ(c.fieldByName(S("valor")).asString(), S("1234,56"));
    // The line has no address field. Street and city come from the sender's client row, written in
    // SetUp.
    EXPECT_EQ(c.fieldByName(S("endereco")).asString(), S("RUA DAS COLETAS"));
    EXPECT_EQ(c.fieldByName(S("cidade")).asString(), S("CIDADE COLETA GE"));
    EXPECT_EQ(c.fieldByName(S("contato")).asString(), S("MARIA"));

    // A file is imported once.
    EXPECT_ANY_THROW(main().execute(S("select dbo.stored_importa_arquivo_ge(:i, 'OPERADOR')"), {id}));
}

// The import writes its orders all at once: each must be the order the record function saves of
// the same line, with its destination row and its change log.
TEST_F(ColetasGETest, AnImportedOrderIsTheOrderTheRecordFunctionSavesOfTheLine)
{
    // A line with its thirteen fields filled, so that the comparison below covers the optional
    // ones too. It has mixed case in the recipient's name and a thousands point in the value, both
    // of which the import has to convert.
    const QString linhaGE = S("68333444000100;15/03/2031;09:30;11222333000181;Loja Central;%1;3;12,5;1.234,56;PECAS;CAIXA;MARIA;DOCA 2")
                                .arg(m_destino);
    // Calls the database function directly with an array of one line, without going through a
    // file. The cast tells PostgreSQL to read the bound text as an array.
    const int id = main().queryValue(S("select dbo.importa_arquivo_ge('OPERADOR', cast(:l as text[]))"),
                                     {korv::db::textArray({linhaGE})}).toInt();
    const int importada = valor(S("select numero_coleta from dbo.arquivo_ge_resultado where id_arquivo = :i"), {id}).toInt();
    // A refused line has a null order number, which toInt() turns into 0. This check therefore
    // stops the test before it compares an order that does not exist.
    ASSERT_GT(importada, 0);

    korv::db::StoredProc salva(&main(), S("STORED_IAE_COLETA"));
    // The same destination written by hand as the record function takes it: "12,5" becomes 12.5,
    // "1.234,56" becomes 1234.56, and the name is in capitals.
    const QString destinos = S("[{\"sig_dest_aerea\": \"%1\", \"volume_dest\": 3, \"peso_dest\": 12.5, "
                               "\"nome_destinatario\": \"LOJA CENTRAL\", \"valor\": 1234.56}]").arg(m_destino);
    // These are the values the import has to work out from the line by itself. Some are not in the
    // line at all: the address, district, postal code, state and city come from the sender's
    // record, and MARIA serves as both contact and requester. If the import starts filling another
    // column, the matching parameter belongs here.
    for (const auto& [nome, v] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"@TIPO", "I"}, {"@COD_GRUPOEMPRESA", 1},
             {"@SIGLA_GRUPOEMPRESA", valor(S("select sigla from dbo.grupoempresa where codigo = 1")).toString()},
             {"@COD_CNPJ_CPF_REMETENTE", "68333444000100"}, {"@PAGADOR", "C"}, {"@AVISTA", "N"},
             {"@DATA_HORA_PARA_COLETA", QDateTime(QDate(2031, 3, 15), QTime(9, 30))}, {"@CONTEUDO", "PECAS"},
             {"@EMBALAGEM", "CAIXA"}, {"@CONTATO", "MARIA"}, {"@SOLICITANTE", "MARIA"}, {"@DEST_INFORMADO", "S"},
             {"@COD_CNPJ_CPF_DESTINATARIO", "11222333000181"}, {"@NOME_DESTINATARIO", "LOJA CENTRAL"},
             {"@VOLUME_TOTAL", 3}, {"@PESO_TOTAL", 12.5}, {"@STATUS", "L"}, {"@OBSERVACAO", "DOCA 2"},
             {"@USUARIO", "OPERADOR"}, {"@SIG_DEST_AEREA", m_destino}, {"@VALOR", 1234.56}, {"@EMERGENCIA", "N"},
             {"@ENVIO", "N"}, {"@ENDERECO", "RUA DAS COLETAS"}, {"@BAIRRO", "CENTRO"}, {"@CEP", "01001000"},
             {"@ESTADO", "SP"}, {"@CIDADE", "CIDADE COLETA GE"}, {"@TP_PROD_PERIGOSO", false}, {"@RAISERROR", true},
             {"@CONCLUI", true}, {"@LINHAS_DESTINO", destinos}})
        salva.parameters().byName(QLatin1String(nome)).value = v;
    salva.execute();
    const int salvaUmaAUma = salva.parameters().byName(S("@RETORNANUMERO")).asInteger();
    // Both orders stay in the table side by side, and the later one has the higher number. That is
    // why the number must be left out of the comparison.
    ASSERT_GT(salvaUmaAUma, importada);

    // Every column alike but the key and the moments of the save.
    const struct {
        const char* tabela;
        // The columns to leave out, already quoted and separated by commas, because the text is
        // placed as it is inside array[...] in the query below.
        const char* fora;
    } tabelas[] = {{"coleta", "'numero_coleta', 'dt_inclusao', 'data_hora_emissao'"},
                   {"coletadestino", "'numero_coleta'"},
                   {"coleta_log", "'numero_coleta', 'id', 'data_hora'"}};
    for (const auto& t : tabelas) {
        // Turns the order's rows into JSON and removes the excluded keys, so a column added to the
        // table later is compared without a change here. With no rows the result is the text "[]".
        const QString linhas = S("select coalesce(jsonb_agg(to_jsonb(x) - array[%2]::text[]), '[]')::text from dbo.%1 x "
                                 "where x.cod_grupoempresa = 1 and x.numero_coleta = :n")
                                   .arg(S(t.tabela), S(t.fora));
        const QString daImportacao = valor(linhas, {importada}).toString();
        EXPECT_EQ(daImportacao, valor(linhas, {salvaUmaAUma}).toString()) << t.tabela;
        // Two missing rows would also compare as equal. This makes sure there was something to
        // compare, for instance that the import did write its change log.
        EXPECT_NE(daImportacao, S("[]")) << t.tabela;
    }
}

// An order being saved on another connection holds the group's numbering: the import waits for it
// and numbers after it, instead of colliding with its uncommitted number.
TEST_F(ColetasGETest, AnImportWaitsForAnOrderBeingSavedAndNumbersAfterIt)
{
    korv::db::ConnectionSettings settings;
    settings.extraConnInfo = connInfo();
    settings.searchPath = S("dbo, public");
    korv::db::Connection outra(settings);
    // Keeps the order saved below uncommitted until the explicit commit. During that time its
    // number is taken but the import's connection cannot see it.
    korv::db::Transaction transacao(outra);
    korv::db::StoredProc salva(&outra, S("STORED_IAE_COLETA"));
    for (const auto& [nome, v] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"@TIPO", "I"}, {"@COD_GRUPOEMPRESA", 1}, {"@COD_CNPJ_CPF_REMETENTE", "68333444000100"}, {"@PAGADOR", "C"},
             {"@DATA_HORA_PARA_COLETA", QDateTime(QDate(2031, 3, 15), QTime(9, 30))}})
        salva.parameters().byName(QLatin1String(nome)).value = v;
    salva.execute();
    const int emGravacao = salva.parameters().byName(S("@RETORNANUMERO")).asInteger();

    int id = 0;
    // An exception that leaves a std::thread ends the whole program, so the thread stores its text
    // here and the test checks it later. The thread writes id and erro, and the test reads them
    // after join(), so no lock is needed.
    std::string erro;
    // The import runs in a second thread because it is expected to block inside the database.
    // While it runs, this thread uses the other connection and leaves main() alone.
    std::thread importacao([&] {
        try {
            id = main().queryValue(S("select dbo.importa_arquivo_ge('OPERADOR', cast(:l as text[]))"),
                                   {korv::db::textArray({linha("01/01/2031")})}).toInt();
        } catch (const std::exception& e) {
            erro = e.what();
        }
    });
    // Gives the import time to reach the database while the other order is still uncommitted.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The commit must come before join(). The import waits for this transaction, so joining first
    // would leave the two waiting for each other for ever.
    transacao.commit();
    importacao.join();
    ASSERT_EQ(erro, "");
    // If the uncommitted order got number 50, the import must get 51: it read the numbering after
    // the commit.
    EXPECT_EQ(valor(S("select numero_coleta from dbo.arquivo_ge_resultado where id_arquivo = :i"), {id}).toInt(), emGravacao + 1);
}

TEST_F(ColetasGETest, ThreeFilesFromTheMenuWithAnUnreadableOneAndOneOfItsHeaderAlone)
{
    TFMenuOperacional menu;
    QAction* item = menu.ItemDoMenu(S("PadraoGE1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    // Lets the window opened by the menu item come up before it is looked for among the top-level
    // widgets. The QPointer used for it turns null if the window is destroyed.
    user::processEvents();
    QPointer<TFImportaColetasGE> tela;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<TFImportaColetasGE*>(w))
            tela = t;
    ASSERT_TRUE(tela);
    EXPECT_EQ(tela->windowTitle(), S("Importação de Coletas GE"));

    // The two good files differ on purpose: this one ends its header with CR LF and its last line
    // with nothing, while b.txt uses LF and ends with a line break.
    const QString a = escreve(S("a.txt"), ("H\r\n" + linha("01/01/2031")).toUtf8());
    const QString so = escreve(S("so_cabecalho.txt"), "CABECALHO GE");
    const QString b = escreve(S("b.txt"), ("H\n" + linha("02/01/2031") + "\n" + linha("03/01/2031") + "\n").toUtf8());
    const QString falta = m_pasta.filePath(S("nao_existe.txt"));
    const int antes = coletas();
    // Several chosen files are handed to the file dialog as one text with a name per line. The
    // missing file is second, so the two after it show that the import carries on.
    hook.answerNextFileName(a + "\n" + falta + "\n" + so + "\n" + b);
    user::click(tela->btnImportar);

    ASSERT_EQ(tela->ArquivosImportados().size(), 3);
    EXPECT_EQ(hook.messages().filter(S(" importado.")),
              (QStringList{S("Arquivo a.txt importado."), S("Arquivo so_cabecalho.txt importado."), S("Arquivo b.txt importado.")}));
    const QStringList erros = hook.messages().filter(S("Não foi possível ler o arquivo selecionado!"));
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(S("nao_existe.txt"))) << erros[0].toStdString();
    // One order from a.txt, none from the header-only file and two from b.txt make three.
    EXPECT_EQ(coletas(), antes + 3);
    // The header-only file: a file row without lines, imported all the same.
    const int soId = tela->ArquivosImportados().at(1);
    EXPECT_EQ(valor(S("select count(*) from dbo.arquivo_ge_linha where id_arquivo = :i"), {soId}).toInt(), 0);
    EXPECT_FALSE(valor(S("select dt_processamento from dbo.arquivo_ge where id_arquivo = :i"), {soId}).isNull());
    EXPECT_EQ(valor(S("select usuario_inclusao_arquivo from dbo.arquivo_ge where id_arquivo = :i"), {soId}).toString(),
              S("OPERADOR"));
    tela->close();
}

TEST_F(ColetasGETest, AFileThatFailsLeavesNeitherItsRowNorItsLines)
{
    const int antes = arquivos();
    const int linhasAntes = valor(S("select count(*) from dbo.arquivo_ge_linha")).toInt();
    // A line the reader refuses never reaches the database.
    EXPECT_THROW(ImportaArquivoGE(main(), escreve(S("longa.txt"), "H\n" + QByteArray(1001, 'x') + "\n"), S("OPERADOR")),
                 korv::office::EArquivoTexto);
    // A failure inside the database after the file row was written takes the row back.
    EXPECT_ANY_THROW(main().execute(S("select dbo.importa_arquivo_ge('OPERADOR', array[repeat('x', 1001)])")));
    EXPECT_EQ(arquivos(), antes);
    EXPECT_EQ(valor(S("select count(*) from dbo.arquivo_ge_linha")).toInt(), linhasAntes);
}

TEST_F(ColetasGETest, EachLineIsCheckedBeforeTheOrderAndTheOrdersChecksStillApply)
{
    // One line and the exact message it must be refused with.
    struct Caso {
        QString linha;
        QString motivo;
    };
    const QString d = m_destino;
    const QList<Caso> casos{
        {S("68333444000100;01/01/2031;10:00;;;%1;1;1;0").arg(d), S("Esperados 13 campos separados por \";\", há 9.")},
        {S("6833344400010;01/01/2031;10:00;;;%1;1;1;0;;;;").arg(d), S("CNPJ/CPF do remetente \"6833344400010\" inválido.")},
        {S("68333444000100;31/02/2031;10:00;;;%1;1;1;0;;;;").arg(d), S("Data/hora para coleta \"31/02/2031 10:00\" inválida.")},
        {S("68333444000100;01/01/2031;24:00;;;%1;1;1;0;;;;").arg(d), S("Data/hora para coleta \"01/01/2031 24:00\" inválida.")},
        {S("68333444000100;01/01/2031;10:00;123;;%1;1;1;0;;;;").arg(d), S("CNPJ/CPF do destinatário \"123\" inválido.")},
        {S("68333444000100;01/01/2031;10:00;;;ZZ9;1;1;0;;;;"), S("Sigla de destino \"ZZ9\" não cadastrada.")},
        {S("68333444000100;01/01/2031;10:00;;;%1;0;1;0;;;;").arg(d), S("Volumes \"0\" inválido.")},
        {S("68333444000100;01/01/2031;10:00;;;%1;1;0,0;0;;;;").arg(d), S("Peso \"0,0\" inválido.")},
        {S("68333444000100;01/01/2031;10:00;;;%1;1;1;1,2,3;;;;").arg(d), S("Valor \"1,2,3\" inválido.")},
        // The order's own checks: a pick-up time before the import, a sender in default.
        {linha("01/01/2020"), S("O horário informado para coletar é menor ou igual à data de emissão.")},
        {S("55444333000122;01/01/2031;10:00;;;%1;1;1;0;;;;").arg(d), S("Pagador Inadimplente! A coleta precisa da autorização.")},
    };
    // Gives the second sender an invoice that fell due ten days ago, which puts it in default. The
    // invoice takes the group's next number, and max() returns a row even over no invoices, so
    // coalesce starts at 1 in an empty table.
    adminExecute(S("insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('55444333000122', 'DEVEDOR GE') on conflict do nothing;"
                   "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_vencimento, tot_bruto, "
                   " tot_liquido) select 1, coalesce(max(numero_fat), 0) + 1, '55444333000122', 'BB', current_date - 10, 300, 300 "
                   " from dbo.fatura where cod_grupoempresa = 1;"));
    QStringList linhas;
    for (const Caso& c : casos)
        linhas << c.linha;
    // A good line comes last, so its order shows that eleven refusals before it did not stop the
    // file.
    linhas << linha("01/01/2031", "23:59");
    const int id = main().queryValue(S("select dbo.importa_arquivo_ge('OPERADOR', cast(:l as text[]))"),
                                     {korv::db::textArray(linhas)}).toInt();
    korv::db::Dataset r(&main(), S("select numero_linha, numero_coleta, mensagem from dbo.arquivo_ge_resultado "
                                   "where id_arquivo = :i order by numero_linha"));
    r.setParamValues({id});
    r.open();
    // The results are ordered by line number and the lines were sent in the order of the cases, so
    // the two lists are walked together. A line without a result row would shift the rest and show
    // up as a wrong message.
    for (const Caso& c : casos) {
        ASSERT_FALSE(r.eof());
        EXPECT_EQ(r.field(2).asString(), c.motivo) << c.linha.toStdString();
        EXPECT_TRUE(r.field(1).isNull()) << c.linha.toStdString();
        r.next();
    }
    ASSERT_FALSE(r.eof());
    EXPECT_EQ(r.field(2).asString(), S("Coleta gerada."));
}

TEST_F(ColetasGETest, TheOutcomeRequestNamesTheCatalogueEntry)
{
    // The request is a list of "name=value" texts, so the checks look for whole entries or for the
    // start of one.
    const QStringList pedido = PedidoPlanilhaImportacaoGE(42);
    EXPECT_TRUE(pedido.contains(S("ID_ARQUIVO=42")));
    EXPECT_TRUE(pedido.contains(S("head=Retorno de Importação de Arquivo GE")));
    EXPECT_TRUE(pedido.filter(S("cmd=")).isEmpty());
    // "idrelatorio=" has twelve characters, so mid(12) leaves the number after it. If the entry is
    // missing, value(0) gives an empty text, the id becomes 0 and the lookup below fails.
    const QString id = pedido.filter(S("idrelatorio=")).value(0).mid(12);
    // Follows the id into the report catalogue and checks the function it names. endsWith leaves
    // room for a schema name in front.
    EXPECT_TRUE(valor(S("select funcao from dbo.getconfigrelatorio(:i)"), {id.toInt()})
                    .toString()
                    .endsWith(S("stored_importa_arquivo_ge_relatorio")));
}

}  // namespace
