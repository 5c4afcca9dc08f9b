// The city screen as a clerk uses it: required fields and new-city defaults, the kilometre-base
// rule, the postal-register warning, locality and redispatch from the radio buttons, the audit
// mail, the kilometre list, the key checks, lookups and picker registers, and a picture of the
// screen with a seeded city.
#include <gtest/gtest.h>

#include <QDir>
#include <QCheckBox>
#include <QImage>
#include <QRadioButton>

#include "geography/UCadCidade.h"
#include "geography/UEmailAuditoria.h"
#include "forms/UFuncoesTela.h"
#include "tests/geo/GeoFixture.h"

namespace {

using geotest::user::click;
using korv::db::DatasetState;

// Drives the city screen through its widgets, found by object name, and checks what comes out in
// the fields, in the dataset's state and in the database. A test opens the screen, usually on a
// city picked with abreCidade(), clicks Alterar or Incluir, fills in fields and clicks Gravar or
// Cancelar. Answers to pickers, dialogs and message boxes are handed to the hook before the click
// that opens them, since they are taken while the click runs. Messages pile up in the hook, so a
// test clears it before a step whose messages it compares exactly.
class CidadeTest : public geotest::GeoTest {
protected:
    TFCadCidade& abreCidade(const QString& nome)
    {
        auto& tela = abre<TFCadCidade>("TFCadCidade");
        escolhe("TFPesqSimplesCidade", nome);
        click(tela.Pesquisar);
        return tela;
    }
    QString codigo(const QString& nome)
    {
        return valor("select codigo from dbo.cidade where descricao = :d", {nome}).toString();
    }
    void troca(QWidget* edit, const QString& texto)
    {
        // Typing alone would add to the text already there, so the edit is emptied first. An empty
        // texto stops at that, which is how the blank KM Base case is entered.
        geotest::user::clearText(edit);
        if (!texto.isEmpty())
            digita(edit, texto);
    }
    template <class T>
    T* c(QWidget& tela, const char* nome)
    {
        return geotest::user::control<T>(&tela, QLatin1String(nome));
    }
    // A screen not built yet, stood in for: the next one answers these registers (none: cancelled).
    void respondeCadastro(const QString& classe, const QStringList& registros = {})
    {
        // The list is captured by value because the answer runs later, at the click, when this
        // method's argument is gone.
        hook.answerDialog(classe, [registros](QWidget&) {
            // value() gives an empty string past the end of the list, so {"AGS", "AGENTE SUL"}
            // fills registers 1 and 2 and empties 3 to 5, leaving nothing from an earlier lookup.
            for (int n = 1; n <= 5; ++n)
                RetornoPesquisa(n) = registros.value(n - 1);
            return registros.isEmpty() ? 0 : 1;
        });
    }
    QWidget* controle(QWidget& tela, const char* nome)
    {
        return geotest::user::control(&tela, QLatin1String(nome));
    }
};

// First, while the seeded city is as installed: leaves a picture of the screen with a seeded city beside the
// test program.
TEST_F(CidadeTest, PictureOfTheScreenWithASeededCity)
{
    auto& tela = abreCidade("CAMPINAS");
    tela.resize(820, 680);
    geotest::user::processEvents();
    const QImage imagem = tela.grab().toImage();
    ASSERT_FALSE(imagem.isNull());
    const QString arquivo = QDir(qEnvironmentVariable("KORVELTA_BINARY_DIR", QDir::tempPath()))
                                .filePath(QStringLiteral("tests/geo/cidade_campinas.png"));
    // QImage::save() does not create directories, so tests/geo must already exist under the chosen
    // base, which is the temporary directory when KORVELTA_BINARY_DIR is not set.
    EXPECT_TRUE(imagem.save(arquivo)) << arquivo.toStdString();
    EXPECT_EQ(c<korv::ui::DBEdit>(tela, "DbEdt_Descricao")->text(), "CAMPINAS");
}

TEST_F(CidadeTest, NewCityDefaultsAndRequiredFields)
{
    auto& tela = abre<TFCadCidade>("TFCadCidade");
    click(tela.Incluir);
    EXPECT_EQ(c<korv::ui::DBEdit>(tela, "DbEdt_Pais")->text(), "BRZ");
    EXPECT_FALSE(c<korv::ui::DBCheckBox>(tela, "DbChk_Comissao")->isChecked());
    EXPECT_FALSE(c<QRadioButton>(tela, "RB_Capital")->isChecked() || c<QRadioButton>(tela, "RB_Interior")->isChecked())
        << "a new city is not classified";
    EXPECT_TRUE(c<QRadioButton>(tela, "RB_RedespachoNao")->isChecked());
    digita(c<korv::ui::DBEdit>(tela, "DbEdt_Descricao"), "vila nova do norte");
    digita(c<korv::ui::DBEdit>(tela, "DbEdt_UF"), "sp");
    click(tela.Gravar);
    EXPECT_EQ(mensagens(), QStringList{MsgCamposObrigatorios}) << "no airport code";
    // The refused save stays in Insert with the typed values kept, and the next part completes
    // this same record by adding the airport code and the locality.
    EXPECT_EQ(tela.Qry->state(), DatasetState::Insert);

    // A new city skips the kilometre-base rule; a name the postal register lacks is still saved.
    hook.clear();
    digita(c<korv::ui::DBEdit>(tela, "DbEdt_SiglaAerea"), "gru");
    click(c<QRadioButton>(tela, "RB_Interior"));
    hook.answerMessageContaining("Correios", QMessageBox::Ok);
    click(tela.Gravar);
    ASSERT_EQ(mensagens().size(), 1) << mensagens().join('|').toStdString();
    EXPECT_EQ(hook.shown().back().title, "Atenção");
    EXPECT_EQ(hook.shown().back().icon, QMessageBox::Warning);
    EXPECT_EQ(mensagens().front(), "Cidade não Localizada no cadastro dos Correios!\nInforme ao HelpDesk.");
    EXPECT_EQ(tela.Qry->state(), DatasetState::Browse);
    EXPECT_EQ(
        valor("select localizacao || redespacho || comissao || sig_pais || usuario_alteracao from dbo.cidade "
              "where descricao = 'VILA NOVA DO NORTE'")
            .toString(),
        "INNBRZOPERADOR");
    EXPECT_FALSE(c<korv::ui::DBEdit>(tela, "DbEdt_Codigo")->text().isEmpty());
}

TEST_F(CidadeTest, InlandCityNeedsItsKilometreBase)
{
    // The save is refused when the city is inland, active and not on a river stretch and its KM
    // Base is 0 or blank; changing one of these conditions lets it through. The rows run in order
    // on the same city, and the saved ones leave their values for the next.
    const struct {
        const char* caso;
        bool inativo;
        bool fluvial;
        const char* km;
        bool capital;
        bool recusa;
    } casos[] = {
        {"interior, km 0", false, false, "0", false, true},
        {"interior, km vazio", false, false, "", false, true},
        {"inativa", true, false, "0", false, false},
        {"trecho fluvial", false, true, "0", false, false},
        {"com km", false, false, "85", false, false},
        {"capital", false, false, "0", true, false},
    };
    auto& tela = abreCidade("CAMPINAS");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        hook.clear();
        click(tela.Alterar);
        // GRU is not an airport of Campinas itself; dbo.exigeKMBase answers true for this pair and
        // false for Campinas with VCP, so the code is set here rather than left to the seeded row.
        troca(c<korv::ui::DBEdit>(tela, "DbEdt_SiglaAerea"), "GRU");
        troca(c<korv::ui::DBEdit>(tela, "DbEdt_KM_BASE"), QLatin1String(caso.km));
        click(caso.capital ? c<QRadioButton>(tela, "RB_Capital") : c<QRadioButton>(tela, "RB_Interior"));
        // A click toggles the box, so it is clicked just when it differs from the case. After
        // "inativa" is saved the box is still checked, and the "trecho fluvial" case has to click
        // it again to clear it.
        if (c<korv::ui::DBCheckBox>(tela, "DbChk_Inativo")->isChecked() != caso.inativo)
            click(c<korv::ui::DBCheckBox>(tela, "DbChk_Inativo"));
        if (c<korv::ui::DBCheckBox>(tela, "DbChk_TRECHO_FLUVIAL_SIG_SIGLAAEREA")->isChecked() != caso.fluvial)
            click(c<korv::ui::DBCheckBox>(tela, "DbChk_TRECHO_FLUVIAL_SIG_SIGLAAEREA"));
        click(tela.Gravar);
        if (caso.recusa) {
            EXPECT_EQ(mensagens(),
                      QStringList{"O Campo KM Base deve estar preenchido e diferente de 0 para cidades com "
                                  "Localização Interior. Por favor verifique!"});
            EXPECT_EQ(tela.Qry->state(), DatasetState::Edit);
            click(tela.Cancelar);
        } else {
            EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
            EXPECT_EQ(tela.Qry->state(), DatasetState::Browse);
        }
    }
    EXPECT_EQ(valor("select localizacao from dbo.cidade where descricao = 'CAMPINAS'").toString(), "C");
}

TEST_F(CidadeTest, RadioButtonsFollowTheShownCityNotSingleFieldChanges)
{
    auto& tela = abreCidade(QStringLiteral("SÃO PAULO"));
    EXPECT_TRUE(c<QRadioButton>(tela, "RB_Capital")->isChecked());
    EXPECT_TRUE(c<QRadioButton>(tela, "RB_RedespachoNao")->isChecked());
    EXPECT_EQ(c<korv::ui::DBCheckBox>(tela, "DbChk_Comissao")->text(), QStringLiteral("NÃO"));
    click(tela.Alterar);
    // Both buttons are moved away from the saved state before KM Base is typed, so a reload of the
    // buttons on a field change would show up as Capital and Não again.
    click(c<QRadioButton>(tela, "RB_Interior"));
    click(c<QRadioButton>(tela, "RB_RedespachoSim"));
    troca(c<korv::ui::DBEdit>(tela, "DbEdt_KM_BASE"), "30");  // a change of one field keeps what the user chose
    click(c<korv::ui::DBCheckBox>(tela, "DbChk_Comissao"));
    EXPECT_EQ(c<korv::ui::DBCheckBox>(tela, "DbChk_Comissao")->text(), "SIM");
    EXPECT_TRUE(c<QRadioButton>(tela, "RB_Interior")->isChecked() && c<QRadioButton>(tela, "RB_RedespachoSim")->isChecked());
    click(tela.Gravar);
    EXPECT_EQ(
        valor("select localizacao || redespacho || comissao || km_base from dbo.cidade where codigo = :c",
              {codigo(QStringLiteral("SÃO PAULO")).toInt()})
            .toString(),
        "ISS30");
    EXPECT_TRUE(c<QRadioButton>(tela, "RB_Interior")->isChecked());

    // A city kept without locality stays so when saved with neither button checked.
    main().execute("update dbo.cidade set localizacao = null where descricao = 'CAMPINAS'");
    auto& outra = abreCidade("CAMPINAS");
    EXPECT_FALSE(c<QRadioButton>(outra, "RB_Capital")->isChecked() || c<QRadioButton>(outra, "RB_Interior")->isChecked());
    click(outra.Alterar);
    click(outra.Gravar);
    EXPECT_TRUE(
        korv::db::isNullValue(valor("select localizacao from dbo.cidade where descricao = 'CAMPINAS'")));
}

TEST_F(CidadeTest, EverySaveQueuesTheAuditMailToTheConfiguredRecipients)
{
    auto& tela = abreCidade("CAMPINAS");
    click(tela.Alterar);
    click(tela.Gravar);
    EXPECT_EQ(valor("select count(*) from dbo.tblsmtpmail").toInt(), 0) << "no recipients, no mail";

    // Two rows for the same screen, the first inactive. The expected recipient text shows that the
    // inactive row is left out and that the comma-separated list becomes addresses each closed by
    // a semicolon, with the blank after the comma dropped.
    main().execute(
        "insert into dbo.configemail (dsform, cdsessao, emaillist, inativo) values "
        "('CadCidade', 'CadCidade', 'velho@korvelta.com', 1), "
        "('CadCidade', 'CadCidade', 'auditoria@korvelta.com, ti@korvelta.com', 0)");
    click(tela.Alterar);
    click(tela.Gravar);
    click(tela.Alterar);
    click(tela.Cancelar);  // nothing saved, nothing sent
    // Of the three edits, the first was saved before the recipients existed and the third was
    // cancelled, so one mail remains.
    ASSERT_EQ(valor("select count(*) from dbo.tblsmtpmail").toInt(), 1);
    EXPECT_EQ(valor("select recipientaddress from dbo.tblsmtpmail").toString(),
              "auditoria@korvelta.com;ti@korvelta.com;");
    EXPECT_EQ(valor("select subject from dbo.tblsmtpmail").toString(), "Auditoria");
    const QString corpo = valor("select body from dbo.tblsmtpmail").toString();
    EXPECT_TRUE(corpo.contains(QStringLiteral("Alteração no Cadastro da Cidade de CAMPINAS.")));
    EXPECT_TRUE(corpo.contains(QStringLiteral("Usuário : OPERADOR Data/Hora: "))) << corpo.toStdString();
    const QByteArray zip = valor("select anexo from dbo.tblsmtpmail_anexo").toByteArray();
    // These four bytes open a zip's first entry; entry names are stored uncompressed, so the file
    // name can be searched for in the raw bytes.
    EXPECT_TRUE(zip.startsWith("PK\x03\x04")) << "a zip archive";
    EXPECT_TRUE(zip.contains("CapturaTela.png"));
    EXPECT_TRUE(
        QDir::temp().entryList({"*.zip", "*.png", "*.err"}, QDir::Files).filter("CapturaTela").isEmpty())
        << "no file is left behind";
}

TEST_F(CidadeTest, TheAuditMailJoinsTheSavesTransaction)
{
    main().execute("delete from dbo.tblsmtpmail");
    auto& tela = abreCidade("CAMPINAS");
    {
        // The mail is queued on the connection whose transaction is open here, so the rollback
        // takes the queue row back although the call returned a positive value.
        korv::db::Transaction gravacao(main());
        EXPECT_GT(EnviaEmailAuditoria(&tela, "Auditoria", "Alteração", "auditoria@korvelta.com"), 0);
        gravacao.rollback();
    }
    EXPECT_EQ(valor("select count(*) from dbo.tblsmtpmail").toInt(), 0) << "a save rolled back queues no mail";

    // On its own, the mail and its attachment are kept together or not at all.
    runScript("create function dbo.recusa_captura() returns trigger language plpgsql as $$ begin "
              "raise exception 'anexo recusado'; end $$; "
              "create trigger recusa_captura before insert on dbo.tblsmtpmail_anexo "
              "for each row execute function dbo.recusa_captura();");
    // The trigger makes the attachment insert fail, and the count of 0 below shows that the mail's
    // own row does not outlive it.
    EXPECT_ANY_THROW(EnviaEmailAuditoria(&tela, "Auditoria", "Alteração", "auditoria@korvelta.com"));
    runScript("drop trigger recusa_captura on dbo.tblsmtpmail_anexo; drop function dbo.recusa_captura();");
    EXPECT_EQ(valor("select count(*) from dbo.tblsmtpmail").toInt(), 0);
}

TEST_F(CidadeTest, KilometreListOfCompetentAirportCodes)
{
    auto& tela = abreCidade("CAMPINAS");
    ASSERT_EQ(tela.QryKm->recordCount(), 2) << "seeded from GRU and CGH";
    EXPECT_FALSE(c<QAbstractButton>(tela, "Bit_IncluiKm")->isEnabled()) << "kept while the city is edited";
    click(tela.Alterar);
    click(c<QAbstractButton>(tela, "Bit_IncluiKm"));
    EXPECT_EQ(mensagens(), QStringList{"Os campos de Sigla Aérea e KM são obrigatórios"});
    EXPECT_EQ(hook.shown().back().icon, QMessageBox::NoIcon);

    escolhe("TFPesqSimplesSiglaAerea", "VCP");
    click(c<QAbstractButton>(tela, "SB_SigKm"));
    EXPECT_EQ(c<QLineEdit>(tela, "Edt_SigKm")->text(), "VCP");
    troca(c<QLineEdit>(tela, "Edt_Km"), "12");
    click(c<QCheckBox>(tela, "Chk_TrechoFluvialKm"));
    click(c<QAbstractButton>(tela, "Bit_IncluiKm"));
    // The row is in the list at once, without Gravar, and the inputs go back to blank and 0 for
    // the next entry.
    EXPECT_EQ(tela.QryKm->recordCount(), 3);
    EXPECT_TRUE(c<QLineEdit>(tela, "Edt_SigKm")->text().isEmpty());
    EXPECT_EQ(c<QLineEdit>(tela, "Edt_Km")->text(), "0");
    // locate() also makes VCP the current row, which the field checks read and Bit_ExcluiKm then
    // removes.
    ASSERT_TRUE(tela.QryKm->locate("SIG_COMPETENCIA", "VCP"));
    EXPECT_EQ(tela.QryKm->fieldByName("FLUVIAL").asString(), "SIM");
    EXPECT_EQ(tela.QryKm->fieldByName("USUA_INCLUSAO").asString(), "OPERADOR");
    click(c<QAbstractButton>(tela, "Bit_ExcluiKm"));
    EXPECT_EQ(tela.QryKm->recordCount(), 2);
    EXPECT_FALSE(tela.QryKm->locate("SIG_COMPETENCIA", "VCP"));
}

TEST_F(CidadeTest, KeyChecksLookupsAndPickerRegisters)
{
    auto& tela = abreCidade("CAMPINAS");
    click(tela.Alterar);
    const struct {
        korv::ui::DBEdit* edit;
        const char* mensagem;
    } chaves[] = {
        {c<korv::ui::DBEdit>(tela, "DbEdt_UF"), "Sigla do Estado não Existe."},
        {c<korv::ui::DBEdit>(tela, "DbEdt_Pais"), "Sigla do País não Existe."},
        {c<korv::ui::DBEdit>(tela, "DbEdt_Agente"), "Sigla do Agente não Existe."},
        {c<korv::ui::DBEdit>(tela, "DbEdt_SiglaAerea"), "Sigla Aérea não Existe."},
        {c<korv::ui::DBEdit>(tela, "DbEdt_SiglaAereaAux"), "Sigla Aérea não Existe."},
    };
    for (const auto& chave : chaves) {
        hook.clear();
        troca(chave.edit, "QQ");
        EXPECT_EQ(mensagens(), QStringList{QString::fromUtf8(chave.mensagem)});
        // A code that does not exist is wiped from the field as well as reported, without waiting
        // for Gravar. After the loop these five fields are null, a change that stays unsaved and
        // that Cancelar drops below.
        EXPECT_TRUE(chave.edit->field()->isNull()) << chave.mensagem;
    }

    // Lookups and register screens write their first register; cancelled, the field empties.
    escolhe("TFPesqSimplesEstado", "MG");
    click(geotest::user::control<QAbstractButton>(&tela, "SB_Pesq_SIG_ESTADO"));
    EXPECT_EQ(c<korv::ui::DBEdit>(tela, "DbEdt_UF")->text(), "MG");
    korv::ui::FormRegistry::add("TFCadAgente", [] {
        auto* agentes = new QWidget;
        agentes->setObjectName("TFCadAgente");
        return agentes;
    });
    respondeCadastro("TFCadAgente", {"AGS", "AGENTE SUL"});
    click(geotest::user::control<QAbstractButton>(&tela, "SB_Cad_SIG_AGENTE"));
    EXPECT_EQ(c<korv::ui::DBEdit>(tela, "DbEdt_Agente")->text(), "AGS");
    respondeCadastro("TFCadAgente");
    click(geotest::user::control<QAbstractButton>(&tela, "SB_Cad_SIG_AGENTE"));
    // The field held AGS from the lookup before, so a null here proves that cancelling empties it
    // rather than leaving it alone.
    EXPECT_TRUE(c<korv::ui::DBEdit>(tela, "DbEdt_Agente")->field()->isNull());
    hook.answerDialog("TFCadSiglaAerea", [](QWidget& dialogo) {
        static_cast<TFCadModel&>(dialogo).SairClick();  // closed without a code
        return 0;
    });
    click(geotest::user::control<QAbstractButton>(&tela, "SB_Cad_SIG_SIGLAAEREA"));
    EXPECT_TRUE(c<korv::ui::DBEdit>(tela, "DbEdt_SiglaAerea")->field()->isNull());

    click(tela.Cancelar);
    click(tela.Sair);
    // Cancelar dropped the unsaved MG, so Sair hands back the stored city, with SP as its state.
    EXPECT_EQ(RetornoPesquisa1, codigo("CAMPINAS"));
    EXPECT_EQ(RetornoPesquisa2, "CAMPINAS");
    EXPECT_EQ(RetornoPesquisa3, "SP");

    auto& vazia = abre<TFCadCidade>("TFCadCidade");
    // The register is given a value first, so that finding it empty proves that Sair clears it
    // when no city is loaded; RetornoPesquisa3 still holds SP from the screen before.
    RetornoPesquisa1 = "x";
    click(vazia.Sair);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty() && RetornoPesquisa3.isEmpty());
}

}  // namespace
