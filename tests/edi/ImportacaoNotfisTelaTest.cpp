// The NOTFIS import as a clerk runs it, by widgets only: the menu item, the options typed with the
// real client lookup for the payer, "&Continuar", the file chosen, the log read line by line, and
// a note it made opened in the dispatch-note screen.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UIniFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UVerAndamento.h"
#include "app/UMenuOperacional.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "edi/telas/UImportacaoNotfisProceda.h"
#include "edi/telas/UInputProceda.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "forms/UPesqComplexa.h"
#include "forms/UPesqSimples.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

QString Linha(const QList<std::pair<int, QString>>& campos)
{
    return korvtest::LinhaFixa(campos);
}

// SetUp inserts both as clients with the numbers written out in its SQL; the two places must stay
// equal.
const char* kExpedidor = "65111222000100";
const char* kPagador = "66222333000100";

// The database access and the `hook` that answers dialogs come from the session base. Answers are
// queued before the click that opens the dialog, because that click does not return until the
// dialog has closed.
class ImportacaoNotfisTelaTest : public cadtest::SessaoTest {
public:
    // Runs before each test, so its inserts must bear repetition: the city is guarded by "not
    // exists", the clients by "on conflict do nothing", and min(codigo) keeps the city subquery to
    // one row. Deleting the shipper's notes lets the NF of arquivo() count as new every time.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        RegistraFormsPesquisa();
        RegistraFormsDespacho();
        RegistraFormsRomaneio();
        adminExecute(S(
            "insert into dbo.cidade (descricao, sig_estado, localizacao) "
            " select 'CIDADE DO CAMINHO', 'SP', 'C' where not exists "
            " (select 1 from dbo.cidade where descricao = 'CIDADE DO CAMINHO');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cep, cod_cidade) "
            " select c, n, 'RUA UM 1', '01001000', (select min(codigo) from dbo.cidade where descricao = 'CIDADE DO CAMINHO') "
            " from (values ('65111222000100', 'EXPEDIDOR DO CAMINHO'), ('66222333000100', 'PAGADOR DO CAMINHO')) v(c, n) "
            " on conflict do nothing;"
            "delete from dbo.nota_despacho where rem_cod_cnpj_cpf = '65111222000100';"));
    }

    // Writes a file with a single NF, 0009001, so a run makes exactly one note. It is closed on
    // return, before the import opens it.
    QString arquivo()
    {
        const QString caminho = m_pasta.filePath(S("NOTFIS_CAMINHO.TXT"));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        const QStringList linhas{
            Linha({{1, S("000")}, {4, S("CLIENTE")}, {39, S("KORVELTA")}}), S("310"),
            Linha({{1, S("311")}, {4, S(kExpedidor)}}),
            Linha({{1, S("312")}, {4, S("LOJA DO CAMINHO")}, {44, S("07111222000133")}, {73, S("RUA B 2")},
                   {133, S("Cidade do Caminho")}, {168, S("01310100")}, {186, S("SP")}}),
            Linha({{1, S("313")}, {4, S("DOC9")}, {26, S("2")}, {29, S("C")}, {30, S("1")}, {34, S("0009001")},
                   {41, S("15032026")}, {49, S("PECAS")}, {79, S("00002")}, {86, S("000000000020000")},
                   {101, S("0000000")}, {108, S("00000")}})};
        f.write(linhas.join(S("\r\n")).toLatin1());
        return caminho;
    }

    QTemporaryDir m_pasta;
};

TEST_F(ImportacaoNotfisTelaTest, MenuOptionsFileLogAndTheNoteOpened)
{
    TFMenuOperacional menu;
    // The office's EDI inbox is reachable: the file read is archived there.
    QTemporaryDir caixa;
    // Written before the menu item is triggered, since the end of the test looks for the archived
    // copy in this folder.
    GravaIni(S("EDI_ARQUIVO"), S("CAIXA"), caixa.path());
    // This answer is used up inside the next one: the client lookup opens while the options dialog
    // is still being answered, at the click on btnPagador.
    korvtest::escolheNaPesquisa(hook, S("TFPesqComplexaCliente"), S(kPagador));
    hook.answerDialog(S("TFInputProceda"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFInputProceda&>(janela);
        EXPECT_TRUE(dialogo.ckDHLOTM->isVisibleTo(&dialogo));
        EXPECT_TRUE(dialogo.ckReimportar->isVisibleTo(&dialogo));
        // With "0" typed, the test cannot know the note's number beforehand; it reads the number
        // from the database once the run has ended.
        user::typeText(dialogo.EdtND, S("0"));
        user::click(dialogo.btnPagador);
        EXPECT_EQ(dialogo.edtPagador->text(), S(kPagador));
        user::click(dialogo.btnContinuar);
        return dialogo.result();
    });
    hook.answerNextFileName(arquivo());

    QAction* item = menu.ItemDoMenu(S("PadraoPROCEDA1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    user::processEvents();
    // The window may be a child of the menu or a top-level widget, so both places are searched.
    // The QPointer turns null by itself if the window is destroyed.
    QPointer<TFImportacaoNotfisProceda> janela = menu.findChild<TFImportacaoNotfisProceda*>();
    if (!janela) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* j = qobject_cast<TFImportacaoNotfisProceda*>(w))
                janela = j;
    }
    ASSERT_TRUE(janela);
    EXPECT_FALSE(item->isEnabled()) << "one run at a time";
    QElapsedTimer espera;
    espera.start();
    // The run advances while events are processed, so the test pumps them until the run has
    // stopped and the closing line is in the log. The 60-second limit turns a hung run into failed
    // checks instead of an endless test.
    while ((janela->Executando() || janela->Linhas().isEmpty() ||
            !janela->Linhas().contains(S("Processo concluído."))) &&
           espera.elapsed() < 60000)
        user::processEvents();
    EXPECT_EQ(hook.messages(), QStringList());

    // SetUp removed this shipper's older notes, so the row found can only come from this run.
    const QString numero =
        main().queryValue(S("select numero_nd::text from dbo.nota_despacho where rem_cod_cnpj_cpf = :c"), {S(kExpedidor)})
            .toString();
    ASSERT_FALSE(numero.isEmpty());
    // The whole list is compared, so an extra warning or a change of order in the log fails the
    // test as well.
    EXPECT_EQ(janela->Linhas(), (QStringList{S("Importando arquivo NOTFIS_CAMINHO.TXT..."),
                                             S("ND ") + numero + S(" gerada com sucesso."),
                                             S("Arquivo NOTFIS_CAMINHO.TXT importado."), S("Processo concluído.")}));
    EXPECT_TRUE(QFile::exists(QDir(caixa.path()).filePath(S("NOTFIS_CAMINHO.TXT"))));
    // The end of the run is not what frees the menu item here; the test checks it after the window
    // has closed and the pending events have run.
    janela->close();
    user::processEvents();
    EXPECT_TRUE(item->isEnabled());

    // The note the import made, found by the clerk in the dispatch-note screen.
    QPointer<TFCadNotaDespacho> tela =
        qobject_cast<TFCadNotaDespacho*>(AbreFormularioPorNome(S("TFCadNotaDespacho"), false));
    ASSERT_TRUE(tela);
    // `numero` is captured by value for the answer, which runs later, at the click on Buscar. Both
    // fields are cleared first because typing adds to whatever the lookup has already filled in.
    hook.answerDialog(S("TFPesqRapidaNotaDespacho"), [numero](QWidget& dialogo) {
        auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(dialogo);
        user::clearText(pesquisa.Edt_Grupo);
        user::typeText(pesquisa.Edt_Grupo, S("1"));
        user::clearText(pesquisa.Edt_ND1);
        user::typeText(pesquisa.Edt_ND1, numero);
        return pesquisa.result();
    });
    user::click(tela->Buscar);
    // The shipper's name comes from the client row of SetUp, so seeing it shows that the note was
    // really loaded into the screen.
    EXPECT_EQ(tela->DbEdt_RemNome->text(), S("EXPEDIDOR DO CAMINHO"));
    tela->close();
}

// The sample file a new user imports on the demo data, twice in one session through the menu,
// the options and the progress window: the first run makes its notes (with the file's weights and
// the shipper's city location), the second finds its NFs on them; each run closes its progress
// window, lets the window close and gives the menu item back.
TEST_F(ImportacaoNotfisTelaTest, TheSampleFileImportedTwiceThroughTheProgressWindow)
{
    // If the variable is not set, the path begins at "/resources" and the assertion below stops
    // the test before any import.
    const QString amostra = qEnvironmentVariable("KORVELTA_SOURCE_DIR") + S("/resources/edi/NOTFIS_EXEMPLO.TXT");
    ASSERT_TRUE(QFile::exists(amostra));
    const char* expedidor = "11222333000181";
    // A ready SQL list, pasted both into the delete here and into the final query, so the two work
    // on the same three NFs.
    const QString nfs = S("('0012001', '0012002', '0012003')");
    // SetUp cleans up only after its own shipper, so the sample's notes need a delete of their
    // own. Without it a second execution of the test on the same database would find the NFs
    // already imported in the first round.
    adminExecute(S("delete from dbo.nota_despacho n using dbo.nota_despacho_notafiscal f "
                   " where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd "
                   " and n.rem_cod_cnpj_cpf = '11222333000181' and f.numero_notafiscal in ") + nfs);
    TFMenuOperacional menu;
    QAction* item = menu.ItemDoMenu(S("PadraoPROCEDA1"));
    ASSERT_NE(item, nullptr);

    // Both rounds go through the same menu object, which also proves that the item works again
    // after a run. Each answer serves one dialog, so all three are queued anew in each round.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        korvtest::escolheNaPesquisa(hook, S("TFPesqComplexaCliente"), S("33987654000100"));
        hook.answerDialog(S("TFInputProceda"), [](QWidget& janela) {
            auto& dialogo = dynamic_cast<TFInputProceda&>(janela);
            // findText gives -1 for a missing entry, which would leave the combo without a
            // selection; the contents and packaging in the final query would then differ.
            dialogo.cbConteudo->setCurrentIndex(dialogo.cbConteudo->findText(S("ELETRONICOS")));
            dialogo.cbEmbalagem->setCurrentIndex(dialogo.cbEmbalagem->findText(S("CAIXA")));
            user::click(dialogo.btnPagador);
            user::click(dialogo.btnContinuar);
            return dialogo.result();
        });
        hook.answerNextFileName(amostra);
        item->trigger();
        user::processEvents();
        QPointer<TFImportacaoNotfisProceda> janela;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* j = qobject_cast<TFImportacaoNotfisProceda*>(w))
                janela = j;
        if (!janela)
            janela = menu.findChild<TFImportacaoNotfisProceda*>();
        ASSERT_TRUE(janela);
        // Must be fetched right after the trigger, while the run is still working, because the
        // window is gone once the run ends.
        QPointer<TFVerAndamento> andamento = janela->JanelaAndamento();
        EXPECT_TRUE(andamento) << "the progress window is up while the run works";
        QElapsedTimer espera;
        espera.start();
        while (janela->Executando() && espera.elapsed() < 60000)
            user::processEvents();
        // One more pass after the run has stopped, so that a deletion still waiting in the event
        // queue is carried out before the next check.
        user::processEvents();
        // The pointer is tested, not the visibility: the progress window has to be destroyed, not
        // merely hidden.
        EXPECT_FALSE(andamento) << "the run's end takes its progress window away";
        EXPECT_EQ(hook.messages(), QStringList());
        ASSERT_FALSE(janela->Linhas().isEmpty());
        EXPECT_EQ(janela->Linhas().last(), S("Processo concluído."));
        // The sample has three NFs that make three notes. The second round must report each of
        // them as already on a note instead of making it again.
        if (vez == 1)
            EXPECT_EQ(janela->Linhas().filter(S(" gerada com sucesso.")).size(), 3) << janela->Linhas().join(S("\n")).toStdString();
        else
            EXPECT_EQ(janela->Linhas().filter(S(" consta na ND: ")).size(), 3) << janela->Linhas().join(S("\n")).toStdString();
        janela->close();
        user::processEvents();
        // The window may already have been deleted by its own close, so the pointer is tested
        // before it is used; both a deleted and a hidden window pass.
        EXPECT_FALSE(janela && janela->isVisible()) << "the window closes once the run ended";
        EXPECT_TRUE(item->isEnabled());
    }

    // One entry for each pair of note and NF, ordered by NF number: 0012001 weighs 8.00 and the
    // other two 15.50 each. Notes made twice would give six entries instead of three. A null in
    // any column makes its entry null, and string_agg leaves it out, so that fails too. The last
    // field compares the note's location with that of the shipper's city.
    EXPECT_EQ(main().queryValue(S("select string_agg(n.conteudo || '|' || n.embalagem || '|' || n.cif_fob || '|' || "
                                  " n.quant_tot_pesoreal::numeric(10,2) || '|' || n.quant_tot_pesotaxado::numeric(10,2) "
                                  " || '|' || (n.rem_localizacao = c.localizacao)::text, ',' order by f.numero_notafiscal) "
                                  "from dbo.nota_despacho n join dbo.nota_despacho_notafiscal f "
                                  " using (cod_grupoempresa, numero_nd) "
                                  "join dbo.cliente r on r.codigo_cnpj_cpf = n.rem_cod_cnpj_cpf "
                                  "join dbo.cidade c on c.codigo = r.cod_cidade "
                                  "where n.rem_cod_cnpj_cpf = :c and f.numero_notafiscal in ") + nfs,
                                {S(expedidor)})
                  .toString(),
              S("ELETRONICOS|CAIXA|T|8.00|8.00|true,ELETRONICOS|CAIXA|T|15.50|15.50|true,"
                "ELETRONICOS|CAIXA|T|15.50|15.50|true"));
}

TEST_F(ImportacaoNotfisTelaTest, ClosingTheOptionsWithoutContinuarCancels)
{
    TFMenuOperacional menu;
    hook.answerDialog(S("TFInputProceda"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFInputProceda&>(janela);
        // A valid number is typed first, so that only the rejection, not missing input, can be
        // what stops the import.
        user::typeText(dialogo.EdtND, S("123"));
        dialogo.reject();
        return dialogo.result();
    });
    menu.ItemDoMenu(S("PadraoPROCEDA1"))->trigger();
    // A few rounds of events give an import started by mistake the time to ask for its file.
    for (int i = 0; i < 5; ++i)
        user::processEvents();
    // Zero pending answers proves that the options dialog did open; without this the checks below
    // would pass even if the menu item did nothing.
    EXPECT_EQ(hook.pendingAnswers(), 0);
    for (const auto& mostrado : hook.shown())
        EXPECT_NE(mostrado.kind, korv::ui::ShownDialog::Kind::FileName) << "no file is asked for";
    EXPECT_TRUE(menu.ItemDoMenu(S("PadraoPROCEDA1"))->isEnabled());
}

TEST_F(ImportacaoNotfisTelaTest, OptionsDialogNumbersPickupPayerAndLists)
{
    // With pagador 'F' the expected payer is the consignee of the pickup, 66222333000100, and not
    // its shipper.
    adminExecute(S("insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, pagador, cod_cnpj_cpf_remetente, "
                   " cod_cnpj_cpf_destinatario) values (1, 4811, 'L', 'F', '65111222000100', '66222333000100') "
                   " on conflict do nothing"));
    // The first two fields are typed; the others are what must come out, with `numero` and
    // `pagador` looked at only in accepted cases.
    struct Caso {
        const char* nd;
        const char* coleta;
        bool aceito;
        const char* numero;
        const char* pagador;
    };
    // Leading zeros go away ("00123" gives "123") and an empty number becomes "0". A slash in
    // either number refuses the dialog. Pickup 4811 brings its payer along without a client
    // lookup.
    for (const Caso& c : {Caso{"00123", "", true, "123", ""}, Caso{"", "", true, "0", ""},
                          Caso{"12/3", "", false, "", ""}, Caso{"5", "4811", true, "5", "66222333000100"},
                          Caso{"5", "48/11", false, "", ""}}) {
        SCOPED_TRACE(std::string(c.nd) + " / " + c.coleta);
        TFInputProceda dialogo;
        user::typeText(dialogo.EdtND, S(c.nd));
        user::typeText(dialogo.EdtColeta, S(c.coleta));
        user::click(dialogo.btnContinuar);
        EXPECT_EQ(dialogo.result() == QDialog::Accepted, c.aceito);
        if (c.aceito) {
            EXPECT_EQ(dialogo.Opcoes().numeroND, S(c.numero));
            EXPECT_EQ(dialogo.Opcoes().pagador, S(c.pagador));
        } else {
            // The note number is emptied after either refusal, even for "5" with "48/11", where
            // the pickup was the bad one.
            EXPECT_TRUE(dialogo.EdtND->text().isEmpty());
        }
    }

    // The same NF twice is one entry; an empty one is added once too.
    TFInputProceda dialogo;
    // Four clicks leave two entries, as "777" and the empty text each count once.
    for (const char* nf : {"777", "777", "", ""}) {
        user::clearText(dialogo.edtNF);
        user::typeText(dialogo.edtNF, S(nf));
        user::click(dialogo.btnIncluiNF);
    }
    EXPECT_EQ(dialogo.lstNFs->count(), 2);
    user::click(dialogo.btnContinuar);
    // The entries keep the order in which they were added. Qt compares a null and an empty QString
    // as equal, so QString() matches the empty entry in either form.
    EXPECT_EQ(dialogo.Opcoes().filtroNF, (QStringList{S("777"), QString()}));
}

// The service of a manifest entry comes from the services of the payer typed; a cancelled
// lookup leaves "0".
TEST_F(ImportacaoNotfisTelaTest, ServiceLookupFilteredByThePayer)
{
    TFInputProceda dialogo;
    // The payer has to be chosen before the service, because the service lookup takes its filter
    // from that field.
    korvtest::escolheNaPesquisa(hook, S("TFPesqComplexaCliente"), S("33987654000100"));
    user::click(dialogo.btnPagador);
    QString filtro;
    // Starts at -1, a count no query returns, so the comparison below fails if the lookup was
    // never answered.
    int linhas = -1;
    // Capturing by reference is sound here: the answer runs during the click on btnServico, while
    // `filtro` and `linhas` are still in scope.
    hook.answerDialog(S("TFPesqComplexa"), [&](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqComplexa&>(janela);
        // Read before the search is clicked, to show that the payer was filled in by the dialog
        // and not by the test.
        filtro = pesquisa.edtFiltro1()->text();
        EXPECT_EQ(pesquisa.windowTitle(), S("Pesquisa de serviços"));
        user::click(pesquisa.btnPesquisar());
        linhas = pesquisa.QrySelecao->recordCount();
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(dialogo.btnServico);
    EXPECT_EQ(filtro, S("33987654000100"));
    // The same count straight from the table: the filter must neither drop services of this payer
    // nor let in those of others.
    EXPECT_EQ(linhas, main().queryValue(S("select count(*) from dbo.servico where cd_cnpj_cpf = '33987654000100'")).toInt());
    // Goes back from the id left in the field to its owner, so the test needs no fixed service id.
    EXPECT_EQ(main().queryValue(S("select cd_cnpj_cpf from dbo.servico where id_servico = :id"),
                                {dialogo.edtServico->text().toInt()})
                  .toString(),
              S("33987654000100"));

    // The field holds a real service id from the first lookup, so the "0" below shows that a
    // lookup without a choice overwrites the earlier one.
    korvtest::escolheNaPesquisa(hook, S("TFPesqComplexa"), S("nenhum serviço assim"), true);
    user::click(dialogo.btnServico);
    EXPECT_EQ(dialogo.edtServico->text(), S("0"));
}

// "Inserir no Rol": the manifest comes from the manifest lookup; a cancelled lookup empties it.
TEST_F(ImportacaoNotfisTelaTest, ManifestForTheNewNotesFromTheManifestLookup)
{
    // Deleted and inserted again, so the manifest has the same known state whatever earlier
    // executions left behind.
    adminExecute(S("delete from dbo.romaneio where numero_seq = 7201;"
                   "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, status, tp_rol) values (1, 7201, 'L', 'R')"));
    SiglaGrupoEmpresa = S("SAO");  // the logged group the manifest lookup filters by
    TFInputProceda dialogo;
    korvtest::escolheNaPesquisa(hook, S("TFPesqComplexaRomaneio"), S("7201"));
    user::click(dialogo.btnRol);
    // One choice fills two fields, the group and the manifest number, and both must reach the
    // options when the dialog is confirmed.
    EXPECT_EQ(dialogo.edtGrpROL->text(), S("1"));
    EXPECT_EQ(dialogo.EdtNumRol->text(), S("7201"));
    user::click(dialogo.btnContinuar);
    EXPECT_EQ(dialogo.Opcoes().grupoRol, S("1"));
    EXPECT_EQ(dialogo.Opcoes().numeroRol, S("7201"));

    // A fresh dialog gets a manifest first and only then the cancelled lookup; starting from empty
    // fields, the two checks at the end would prove nothing.
    TFInputProceda outro;
    korvtest::escolheNaPesquisa(hook, S("TFPesqComplexaRomaneio"), S("7201"));
    user::click(outro.btnRol);
    korvtest::escolheNaPesquisa(hook, S("TFPesqComplexaRomaneio"), S("7201"), true);
    user::click(outro.btnRol);
    EXPECT_TRUE(outro.edtGrpROL->text().isEmpty());
    EXPECT_TRUE(outro.EdtNumRol->text().isEmpty());
}

}  // namespace
