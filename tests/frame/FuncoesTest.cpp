// The helpers that need no database: texts and values, the key filter, the command line, the
// working-folder purge, the connection address rule and the message box.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "FuncaoGlobal/UConfigConexao.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "platform/ui/DialogHost.h"

namespace {

// Helpers are called directly with plain values, temporary files or a message box answered in
// advance, mostly through tables of input and expected result. FiltraTecla changes the key in
// place and makes a refused one null, which filtered() turns into an empty string so that it can
// be compared like the others. The command-line and message tests change global flags and reset
// them at their end, because the flags outlive a test.
QString filtered(QChar key)
{
    FiltraTecla(key);
    return key.isNull() ? QString() : QString(key);
}

TEST(FiltraTecla, MapsAccentsUpperCasesAndDropsOutsideTheSet)
{
    // Accented letters with a mapping lose the accent and become capitals, so ã gives A. The
    // letters å (0xE5) and ñ (0xF1) have none and are dropped like a refused sign. Backspace
    // passes, while Enter, Tab and Escape do not.
    const struct {
        QChar typed;
        QString entered;
    } cases[] = {
        {QChar(0xE3), "A"}, {QChar(0xE7), "C"}, {QChar(0xC7), "C"}, {QChar(0xE9), "E"}, {'a', "A"},
        {'z', "Z"},         {'7', "7"},         {',', ","},         {'@', "@"},         {'\\', "\\"},
        {QChar(8), "\b"},   {'*', ""},          {'"', ""},          {'\'', ""},         {'\r', ""},
        {QChar(27), ""},    {'#', ""},          {':', ""},          {'?', ""},          {QChar(0xE5), ""},
        {QChar(0xF1), ""},  {'\t', ""},         {'\n', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filtered(c.typed), c.entered)
            << "typed U+" << QString::number(c.typed.unicode(), 16).toStdString();
    // Control codes of editing commands (Ctrl+A, C, V, X, Z and Delete) are left to the control.
    for (const int code : {0x01, 0x03, 0x16, 0x18, 0x1A, 0x7F})
        EXPECT_EQ(filtered(QChar(code)), QString(QChar(code))) << "code " << code;
}

TEST(RemoveAcentos, KeepsCaseAndLeavesUnmappedCodes)
{
    // ã becomes a small a, but ç becomes a capital C, so "Ação" gives "ACao".
    EXPECT_EQ(RemoveAcentos(QStringLiteral("Ação São José ÂNGULO ñ å")),
              QStringLiteral("ACao Sao Jose ANGULO ñ å"));
}

TEST(TextHelpers, TableOfCases)
{
    // A length beyond the text returns the whole text, and zero or a negative length returns an
    // empty one.
    EXPECT_EQ(Esquerda("abcdef", 3), "abc");
    EXPECT_EQ(Esquerda("abc", 10), "abc");
    EXPECT_EQ(Esquerda("abc", 0), "");
    EXPECT_EQ(Direita("abcdef", 2), "ef");
    EXPECT_EQ(Direita("abc", -1), "");
    EXPECT_EQ(CopiaDireita("abcdef", 2), "ef");
    // Positions count from 1. Five characters from the first are "  ab ", and trimming comes after
    // the cut, which leaves "ab".
    EXPECT_EQ(CopiaTrim("  ab  cd", 1, 5), "ab");
    EXPECT_EQ(TextoAntesDoPonto("relatorio.rpt"), "relatorio");
    EXPECT_EQ(TextoAntesDoPonto("semponto"), "semponto");
    // Both signs are exchanged in one go; replacing one after the other would turn them all into
    // the same sign.
    EXPECT_EQ(TrocaSeparadores("1.234,56"), "1,234.56");
    EXPECT_EQ(TrocaPontoPorSublinhado("a.b.c"), "a_b_c");
    EXPECT_EQ(SubstituiCaractere("a-b-c", "-", '/'), "a/b/c");
    EXPECT_EQ(SubstituiTexto("Rua rua RUA", "rua", "Av"), "Av Av Av");
    // The result counts from 1, which leaves 0 free to mean "not found".
    EXPECT_EQ(UltimaPosicao("a/b/c", "/"), 4);
    EXPECT_EQ(UltimaPosicao("abc", "/"), 0);
    EXPECT_EQ(ListaEntreAspas({"a@x", "b@y"}), "\"a@x\",\"b@y\"");
    // The name must match whole and in the same letter case: "Nome=" is not taken for
    // NomeCompleto, and "nome=" does not answer for Nome.
    EXPECT_EQ(BuscaValorLista({"Nome=  x ", "NomeCompleto=y"}, "NomeCompleto"), "y");
    EXPECT_EQ(BuscaValorLista({"nome=x"}, "Nome"), "");

    QString text = "abab";
    // Only the first occurrence changes, so "abab" gives "aXab". A text that is not found leaves
    // the string as it was.
    SubstituiPrimeira(text, "b", "X");
    EXPECT_EQ(text, "aXab");
    SubstituiPrimeira(text, "zz", "Y");
    EXPECT_EQ(text, "aXab");
}

TEST(TextHelpers, PaddingSidesAreOppositeInTheTwoPadders)
{
    // Here the letter names the side that gets the filling; in AlinhaTexto it names the side where
    // the text stands. Swapping one padder for the other therefore needs the letter swapped too.
    EXPECT_EQ(AjustaTamanho("12", 5, "0", "D"), "12000");
    EXPECT_EQ(AjustaTamanho("12", 5, "0", "E"), "00012");
    // The first four characters are "  12", trimmed to "12" and filled on the right to "12  ".
    // AlinhaTexto below cuts in the same way but keeps the leading space.
    EXPECT_EQ(AjustaTamanho("  123456", 4, " ", "D"), "12  ") << "cut before trimming, then padded";
    EXPECT_EQ(AlinhaTexto("12", 5, "D", "0"), "00012");
    EXPECT_EQ(AlinhaTexto("12", 5, "E", ""), "12   ");
    EXPECT_EQ(AlinhaTexto(" 123456", 4, "E"), " 123");
}

TEST(TextHelpers, Splitters)
{
    // Blank items are dropped and the others trimmed. Text without content gives no list at all
    // rather than an empty one, so the result has to be tested before it is read.
    const std::optional<QStringList> list = SeparaLista(", ;a; b ,,");
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, QStringList({"a", "b"}));
    EXPECT_FALSE(SeparaLista("   "));
    // Empty items are kept here, so an item's position holds its meaning, and an empty text yields
    // one empty item.
    EXPECT_EQ(SeparaPontoVirgula("a;;b"), QStringList({"a", "", "b"}));
    EXPECT_EQ(SeparaPontoVirgula(""), QStringList({""}));

    QStringList parts{"kept"};
    // Without a separator the list passed in stays untouched; with one, its old content is
    // replaced. A caller that reuses a list can therefore be left with earlier items.
    SeparaTextoArray("no separator", ';', parts);
    EXPECT_EQ(parts, QStringList({"kept"}));
    SeparaTextoArray(" a ;b; ", ';', parts);
    EXPECT_EQ(parts, QStringList({"a", "b", ""}));

    QStringList items;
    // The flag decides about empty items. "a||b|" gives a and b without it, and a, an empty item
    // and b with it; the end after the last separator adds no item either way.
    SeparaTextoLista("a||b|", "|", &items, false);
    EXPECT_EQ(items, QStringList({"a", "b"}));
    SeparaTextoLista("a||b|", "|", &items, true);
    EXPECT_EQ(items, QStringList({"a", "", "b"}));
    // " e " and " E " both divide the text, while the parts keep their own letter case.
    DivideTextoIgnoraCaixa("Rua X e Rua Y E fim", " e ", &items, false);
    EXPECT_EQ(items, QStringList({"Rua X", "Rua Y", "fim"}));
    EXPECT_THROW(SeparaTextoLista("a", "|", nullptr, false), std::invalid_argument);
}

TEST(TextHelpers, LimpaTexto)
{
    // Quotes, angle brackets and the line break become spaces, & becomes %26, and the ends are
    // trimmed. The double spaces inside stay: the one before A is the original space plus the
    // replaced quote.
    EXPECT_EQ(LimpaTexto(" rua \"A\" & <b>\n"), "RUA  A  %26  B");
    EXPECT_EQ(LimpaTexto(QStringLiteral("ÁÇÊÕÜ ã")), QStringLiteral("ACEOU ã")) << "only capitals are mapped";
    EXPECT_EQ(LimpaTexto("   "), "");
}

TEST(ValueHelpers, NumbersDatesAndRounding)
{
    // The decimal sign is the comma; a point makes the text non-numeric.
    EXPECT_TRUE(EhNumerico("1,5"));
    EXPECT_FALSE(EhNumerico("1.5"));
    EXPECT_TRUE(EhNumerico("-12"));
    EXPECT_FALSE(EhNumerico(""));
    EXPECT_FALSE(EhNumerico("12a"));
    // Only day/month/year is accepted, and the day must exist: 2024 is a leap year and 2023 is
    // not.
    EXPECT_TRUE(ValidaData("29/02/2024"));
    EXPECT_FALSE(ValidaData("29/02/2023"));
    EXPECT_FALSE(ValidaData("2024-02-01"));
    EXPECT_TRUE(ContemInteiro(3, {1, 3}));
    EXPECT_FALSE(ContemInteiro(2, {}));

    // The digit after the last kept place decides. In 1.2345 it is 4, so the value goes up to
    // 1.24; in 1.2305 it is 0, so the value stays 1.23 in spite of the 5 behind it. Negative
    // values move away from zero.
    EXPECT_DOUBLE_EQ(ArredondaAcima(1.2345, 2), 1.24);
    EXPECT_DOUBLE_EQ(ArredondaAcima(1.2305, 2), 1.23);
    EXPECT_DOUBLE_EQ(ArredondaAcima(-1.2345, 2), -1.24);
    EXPECT_DOUBLE_EQ(ArredondaAcima(2.0, 2), 2.0);
}

TEST(EmiteSirene, TwoRoundsCarryTheFrequencyOver)
{
    // Neighbouring tones differ by 75: from 1000 up to 1150, down to 925, up to 1150 again and
    // back to 1000.
    EXPECT_EQ(FrequenciasSirene(1000),
              (std::vector<int>{1000, 1075, 1150, 1075, 1000, 925, 1000, 1075, 1150, 1075, 1000}));
}

TEST(LinhaComando, SwitchesMatchWholeWordsInAnyCase)
{
    // A switch counts only as the bare word, so "-redirect" and "/vspace" turn nothing on, while
    // "Debugg" and "PROXY" do in spite of their capitals.
    LeParametrosLinhaComando(
        {"korvelta", "servidor", "Debugg", "PROXY", "-redirect", "/vspace", "redirecionatarifario"});
    EXPECT_TRUE(ModoDebug);
    EXPECT_TRUE(ModoProxy);
    EXPECT_TRUE(RedirecionaTarifario);
    EXPECT_FALSE(ModoRedirect);
    EXPECT_FALSE(ModoVSpace);
    EXPECT_FALSE(EmailDesativado);
    EXPECT_EQ(ArgumentoLinhaComando(1), "servidor");
    EXPECT_TRUE(JanelasForaDoTopo()) << "\"Debugg\" as argument 2 keeps windows off the top";

    // The same word in small letters still turns ModoDebug on, but JanelasForaDoTopo goes by the
    // exact spelling "Debugg".
    LeParametrosLinhaComando({"korvelta", "servidor", "debugg"});
    EXPECT_TRUE(ModoDebug);
    EXPECT_FALSE(JanelasForaDoTopo());
    EXPECT_FALSE(ModoProxy) << "flags are cleared on each reading";

    LeParametrosLinhaComando({"korvelta", "proxy"});
    EXPECT_TRUE(ModoProxy);
    EXPECT_EQ(ArgumentoLinhaComando(1), "proxy") << "argument 1 is the server whatever it holds";
    // An empty list clears the flags, so the tests that follow do not inherit ModoProxy.
    LeParametrosLinhaComando({});
}

// The folder is a member of the fixture, so each test starts with an empty one that is removed
// with it.
class Purge : public ::testing::Test {
protected:
    void touch(const QString& name)
    {
        // A failed ASSERT leaves only this helper; the calling test goes on. The file is closed
        // when the object goes out of scope.
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList left() const
    {
        // Sorting by name gives a fixed order, so the expected lists must be written in that
        // order.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir;
};

TEST_F(Purge, DeletesEveryPatternCaseInsensitivelyAndKeepsOtherFilesAndSubFolders)
{
    // keep.xlsx shows that "*.xls" has to match the whole name, not just its beginning.
    for (const char* name : {"a.MB", "b.db", "c.JPG", "d.pdf", "e.xls", "keep.txt", "keep.xlsx"})
        touch(name);
    QDir(dir.path()).mkpath("sub");
    QFile sub(dir.filePath("sub/inside.pdf"));
    ASSERT_TRUE(sub.open(QIODevice::WriteOnly));
    // Five of the seven files match. Had the purge entered the sub-folder, inside.pdf would have
    // made it six.
    EXPECT_EQ(ApagaArquivosPastaSistema(dir.path()), 5);
    EXPECT_EQ(left(), QStringList({"keep.txt", "keep.xlsx", "sub"}));
    EXPECT_EQ(ApagaArquivosPastaSistema(dir.path()), 0) << "nothing left to purge";
}

TEST_F(Purge, AFolderNamedLikeAPatternStopsThePurgeThere)
{
    for (const char* name : {"a.pdf", "b.tmp", "c.htm", "d.eml", "e.doc", "f.xls", "g.zip"})
        touch(name);
    QDir(dir.path()).mkdir("arquivos.zip");  // found before g.zip
    ApagaArquivosPastaSistema(dir.path());
    // The patterns before "*.zip" are emptied; "*.zip" then finds the folder first and the
    // purge ends, leaving the zip, eml, doc and xls files.
    EXPECT_EQ(left(), QStringList({"arquivos.zip", "d.eml", "e.doc", "f.xls", "g.zip"}));
}

TEST(RegraPorta, AppendsThePortUnlessTheAddressEndsInIt)
{
    // Only the configured port at the end counts as present, so another port gets 5432 added
    // behind it. A socket path and an empty address stay as they are.
    const struct {
        const char* server;
        const char* address;
    } cases[] = {
        {"dbserver", "dbserver,5432"},
        {"dbserver,5432", "dbserver,5432"},
        {"dbserver,6543", "dbserver,6543,5432"},
        {"/run/postgresql", "/run/postgresql"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AplicaRegraPorta(c.server, "5432"), c.address) << c.server;

    korv::db::ConnectionSettings settings;
    // The address is split at the comma into host and port, as the settings keep them apart.
    AplicaEnderecoServidor(settings, "dbserver,5433");
    EXPECT_EQ(settings.host, "dbserver");
    EXPECT_EQ(settings.port, 5433);
}

TEST(ConfigConexao, TariffConnectionPutsTheTariffSchemaFirstOnItsServer)
{
    ConfigConexao config;
    config.catalogo = "korvelta";
    config.servidorTarifario = "tarifas";
    const korv::db::ConnectionSettings main =
        MontaConexaoPrincipal(config, AplicaRegraPorta("central", config.porta));
    // The tariff settings start from the main ones: the database is carried over and only the
    // server named in the configuration replaces the host.
    const korv::db::ConnectionSettings tariff = MontaConexaoTarifario(main, config);
    EXPECT_EQ(main.host, "central");
    EXPECT_EQ(tariff.host, "tarifas");
    EXPECT_EQ(tariff.port, 5432);
    EXPECT_EQ(tariff.database, "korvelta");
    // The first schema decides where an unqualified table name is found, so the same statement
    // reads a different table on each connection.
    EXPECT_TRUE(tariff.searchPath.startsWith("tarifario"));
    EXPECT_TRUE(main.searchPath.startsWith("dbo"));
}

TEST(ConfigConexao, APasswordIsTakenOnlyFromAFileOnlyItsOwnerCanRead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("conexao.ini");
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Conexao]\nServidor=central\nCatalogo=korvelta\nUsuario=app\nSenha=segredo\n");
    // Closing writes the buffered text to disk before CarregaConfigConexao reads the file by its
    // path.
    ini.close();

    ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QString problem;
    EXPECT_EQ(CarregaConfigConexao(file, &problem).senha, "segredo");
    EXPECT_TRUE(problem.isEmpty());

    // Read permission for others is enough to have the password left out. The remaining values are
    // still loaded and problem receives a text, so a caller must look at problem to learn why
    // senha is empty.
    ini.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const ConfigConexao open = CarregaConfigConexao(file, &problem);
    EXPECT_TRUE(open.senha.isEmpty());
    EXPECT_EQ(open.servidor, "central");
    EXPECT_FALSE(problem.isEmpty());
}

// ModoSilencioso is global and is reset even when a test fails. The hook lives as long as the
// fixture, so neither answers nor recorded messages pass to the next test.
class Mensagem : public ::testing::Test {
protected:
    void TearDown() override { ModoSilencioso = false; }
    korv::ui::ScopedDialogHook hook;
};

TEST_F(Mensagem, ShowsTheBareTextOfAnAlertPageWithTheSystemTitle)
{
    // The answer has to be queued before the call, because MensagemSistema returns only once its
    // box is answered.
    hook.answerNextMessage(QMessageBox::Ok);
    // The text shown is the argument of alert(); the markup around it must not reach the user.
    const QString page =
        "<HTML><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
        "</head><body onLoad=\"alert('Pedido gravado');\"></body></html>";
    EXPECT_EQ(MensagemSistema(nullptr, page, MB_ICONINFORMATION), IDOK);
    ASSERT_EQ(hook.shown().size(), 1u);
    EXPECT_EQ(hook.shown()[0].text, "Pedido gravado");
    EXPECT_EQ(hook.shown()[0].title, "Korvelta");
    EXPECT_EQ(hook.shown()[0].icon, QMessageBox::Information);
}

TEST_F(Mensagem, QuietModeKeepsOnlyTheLastTextAndAnswersNo)
{
    ModoSilencioso = true;
    // Quiet mode returns 0, which is neither yes nor no, so callers have to test for IDYES and not
    // for a missing IDNO.
    EXPECT_EQ(MensagemSistema(nullptr, "primeira", MB_ICONWARNING), 0);
    EXPECT_NE(MensagemSistema(nullptr, "Continua?", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_TRUE(hook.shown().empty());
    EXPECT_EQ(UltimaMensagemSilenciada, "Continua?");
}

TEST_F(Mensagem, YesAnswersSixAndAWorkerThreadIsAnsweredOnTheInterfaceThread)
{
    // Answers are used up in the order given: Yes goes to the first box and No to the one from the
    // worker thread.
    hook.answerNextMessage(QMessageBox::Yes).answerNextMessage(QMessageBox::No);
    EXPECT_EQ(MensagemSistema(nullptr, "Sim?", MB_YESNO), IDYES);

    int answer = -1;
    QThread* worker = QThread::create([&] { answer = MensagemSistema(nullptr, "Da thread?", MB_YESNO); });
    worker->start();
    // The box of the worker is handled on this thread, so events must keep running while it waits;
    // a plain wait() would block both threads for good. Once wait returns true the worker has
    // ended, and answer can be read and the thread deleted.
    while (!worker->wait(10))
        QCoreApplication::processEvents();
    delete worker;
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(hook.messages(), QStringList({"Sim?", "Da thread?"}));
}

}  // namespace
