// The state, airport-code and stock-location screens as a clerk uses them: save rules and
// refusals, the ICMS rows of a state, the BIN codes and exceptions of an airport code, the
// lookups and the picker registers.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/ui/Look.h"
#include "geography/UCadEstado.h"
#include "geography/UCadLocal.h"
#include "geography/UCadLocalTipo.h"
#include "geography/UCadSiglaAerea.h"
#include "tests/geo/GeoFixture.h"

namespace {

using geotest::user::click;
using korv::db::DatasetState;

// Adds nothing to the fixture except a suite name. GoogleTest builds a fresh instance for each
// TEST_F, so `abertas` is not shared between tests, and SetUp calls LimpaRetornoPesquisa because
// the RetornoPesquisa values are globals that outlive a screen.
class GeoTelasTest : public geotest::GeoTest {};

// Reads the row the dataset currently stands on, so the checks below also show which row is
// selected after a save, not just that the row exists.
QString texto(const korv::db::Dataset& query, const char* campo)
{
    return query.fieldByName(QLatin1String(campo)).asString();
}

TEST_F(GeoTelasTest, StateIsSavedWithItsRequiredFieldsAndItsIcmsRowsPerDestination)
{
    auto& tela = abre<TFCadEstado>("TFCadEstado");
    TListaDetalhe& icms = *tela.Icms;
    click(tela.Incluir);
    // The insert itself fills this default; nothing has been typed yet.
    EXPECT_EQ(texto(*tela.Qry, "SUBST_TRIBUTARIA"), "N");
    EXPECT_FALSE(tela.PageControl->isTabVisible(1)) << "only the state tab while the state is edited";
    // Only the key is typed, so the save is refused for the missing description and the dataset
    // stays in Insert. The typing below then continues on the same record. The lower-case "zz" is
    // found later as 'ZZ'.
    digita(tela.Edit("SIGLA"), "zz");
    click(tela.Gravar);
    EXPECT_EQ(mensagens(), QStringList{MsgCamposObrigatorios});
    EXPECT_EQ(tela.Qry->state(), DatasetState::Insert);

    // The hook keeps collecting messages, so it is emptied before a step whose messages are
    // compared exactly or expected to be none.
    hook.clear();
    digita(tela.Edit("DESCRICAO"), "estado novo");
    click(tela.Gravar);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    EXPECT_EQ(valor("select descricao from dbo.estado where sigla = 'ZZ'").toString(), "ESTADO NOVO");
    EXPECT_FALSE(tela.Edit("SIGLA")->isEnabled()) << "the key is typed only in a new state";
    ASSERT_TRUE(icms.Qry->isActive()) << "the rates are reloaded after the save";
    EXPECT_TRUE(icms.Qry->isEmpty());
    EXPECT_TRUE(icms.Incluir->isEnabled());

    // An unknown destination is refused when left; a cancelled lookup leaves it empty.
    click(icms.Incluir);
    EXPECT_FALSE(tela.PageControl->isTabVisible(0));
    EXPECT_FALSE(tela.Gravar->isEnabled() || tela.Pesquisar->isEnabled()) << "the state waits for its row";
    // The new rate row takes its origin from the state on screen; the clerk supplies only the
    // destination.
    EXPECT_EQ(texto(*icms.Qry, "SIG_ESTADO"), "ZZ");
    QWidget* destino = icms.Campos->edit("SIG_ESTADO_DEST");
    QAbstractButton* pesquisaDestino = icms.Campos->botaoPesquisa("SIG_ESTADO_DEST");
    digita(destino, "xx");
    EXPECT_EQ(mensagens(), QStringList{"Sigla Estado não Existe."});
    EXPECT_TRUE(icms.Qry->fieldByName("SIG_ESTADO_DEST").isNull());
    // The answer has to be queued before the click, because the lookup opens and is answered
    // inside that click.
    escolhe("TFPesqSimplesEstado", "", true);
    click(pesquisaDestino);
    EXPECT_TRUE(icms.Qry->fieldByName("SIG_ESTADO_DEST").isNull());
    hook.clear();
    click(icms.Gravar);
    EXPECT_EQ(mensagens(), QStringList{MsgCamposObrigatorios});

    // Two rows are saved, AC and then SP. A count of 2 shows that the list is reloaded for the
    // whole state, while the current row is the last one saved.
    escolhe("TFPesqSimplesEstado", "AC");
    click(pesquisaDestino);
    click(icms.Gravar);
    click(icms.Incluir);
    escolhe("TFPesqSimplesEstado", "SP");
    click(pesquisaDestino);
    geotest::user::clearText(geotest::user::control(&tela, "DbEdt_ALIQUOTA_ROD"));
    digita(geotest::user::control(&tela, "DbEdt_ALIQUOTA_ROD"), "7");
    click(icms.Gravar);
    EXPECT_EQ(icms.Qry->recordCount(), 2) << "every destination of the state";
    EXPECT_EQ(texto(*icms.Qry, "SIG_ESTADO_DEST"), "SP") << "the saved one selected";
    // The cast to int lets the check compare 7 with 7 whatever decimals the column carries.
    EXPECT_EQ(valor("select aliquota_rod::int from dbo.estado_icms where sig_estado = 'ZZ' and "
                    "sig_estado_dest = 'SP'")
                  .toInt(),
              7);
    EXPECT_TRUE(tela.PageControl->isTabVisible(0) && tela.PageControl->isTabVisible(2));

    // A row is changed but its destination stays.
    click(icms.Alterar);
    // Origin and destination together pick out the rate row in the queries here, so both ways of
    // changing the destination, the edit and its lookup button, must be locked.
    EXPECT_FALSE(destino->isEnabled() || pesquisaDestino->isEnabled());
    // The field still holds the 7 saved before; it is emptied first so that the new rate is 9
    // alone.
    geotest::user::clearText(geotest::user::control(&tela, "DbEdt_ALIQUOTA_ROD"));
    digita(geotest::user::control(&tela, "DbEdt_ALIQUOTA_ROD"), "9");
    click(icms.Gravar);
    EXPECT_EQ(valor("select aliquota_rod::int from dbo.estado_icms where sig_estado = 'ZZ' and "
                    "sig_estado_dest = 'SP'")
                  .toInt(),
              9);
    EXPECT_TRUE(tela.Alterar->isEnabled()) << "the state is free again";
}

TEST_F(GeoTelasTest, StateLookupDeleteCteModeAndPicker)
{
    auto& tela = abre<TFCadEstado>("TFCadEstado");
    escolhe("TFPesqSimplesEstado", "MG");
    click(tela.Pesquisar);
    EXPECT_EQ(tela.Edit("DESCRICAO")->text(), "MINAS GERAIS");
    EXPECT_EQ(tela.Icms->Qry->recordCount(), 27);
    EXPECT_TRUE(tela.QryHistEstado->isActive());
    click(tela.Incluir);
    EXPECT_FALSE(tela.Icms->Qry->isActive()) << "a new state has no rates yet";
    click(tela.Cancelar);
    escolhe("TFPesqSimplesEstado", "MG");
    click(tela.Pesquisar);
    // The same 27 rates come back after the cancelled insert, so closing the rate list for a new
    // state did not touch the stored rows of MG.
    EXPECT_EQ(tela.Icms->Qry->recordCount(), 27);

    // The CT-e mode comes only from its lookup; cancelling it empties the mode.
    click(tela.Alterar);
    QString titulo;
    // Plays the part of the mode dialog: it notes the title, leaves "06" in RetornoPesquisa1 and
    // returns 1 for accepted. The screen copies that global into TP_MODAL_CTE. The later answer of
    // 0 means cancelled, and the field becomes null.
    hook.answerDialog("TFPesqComplexa", [&titulo](QWidget& dialogo) {
        titulo = dialogo.windowTitle();
        RetornoPesquisa1 = "06";
        return 1;
    });
    click(tela.Bit_ModalCTe);
    EXPECT_EQ(titulo, "Pesquisa de Modais para Emissão do CT-e");
    EXPECT_EQ(texto(*tela.Qry, "TP_MODAL_CTE"), "06");
    hook.answerDialog("TFPesqComplexa", 0);
    click(tela.Bit_ModalCTe);
    EXPECT_TRUE(tela.Qry->fieldByName("TP_MODAL_CTE").isNull());
    click(tela.Gravar);
    EXPECT_TRUE(korv::db::isNullValue(valor("select tp_modal_cte from dbo.estado where sigla = 'MG'")));

    click(tela.Sair);
    // Leaving the screen hands the shown state to the caller through two globals, the key in the
    // first and the description in the second.
    EXPECT_EQ(RetornoPesquisa1, "MG");
    EXPECT_EQ(RetornoPesquisa2, "MINAS GERAIS");

    // Cancelling Pesquisar empties the screen; deleting a state closes its rates.
    auto& outra = abre<TFCadEstado>("TFCadEstado");
    // The rows are written straight to the database, so this part tests lookup and delete without
    // depending on the save rules.
    main().execute("insert into dbo.estado (sigla, descricao) values ('YY', 'OUTRO')");
    main().execute("insert into dbo.estado_icms (sig_estado, sig_estado_dest) values ('YY', 'SP')");
    escolhe("TFPesqSimplesEstado", "YY");
    click(outra.Pesquisar);
    EXPECT_EQ(outra.Icms->Qry->recordCount(), 1);
    // The confirmation is matched by part of its text and must be queued before Excluir is
    // clicked.
    hook.answerMessageContaining("- Confirma exclusão", QMessageBox::Yes);
    click(outra.Excluir);
    EXPECT_EQ(valor("select count(*) from dbo.estado where sigla = 'YY'").toInt(), 0);
    EXPECT_FALSE(outra.Icms->Qry->isActive());
    EXPECT_FALSE(outra.Icms->Incluir->isEnabled());
    // SP is loaded first so that the cancelled lookup has something to empty. After the delete the
    // rate list was already closed, and the check would prove nothing.
    escolhe("TFPesqSimplesEstado", "SP");
    click(outra.Pesquisar);
    escolhe("TFPesqSimplesEstado", "", true);
    click(outra.Pesquisar);
    EXPECT_FALSE(outra.Qry->isActive() || outra.Icms->Qry->isActive());
    click(outra.Sair);
    // These globals were filled when the first screen was left with MG, so leaving without a
    // record has to clear them, or a caller would receive an old choice.
    EXPECT_TRUE(RetornoPesquisa1.isEmpty() && RetornoPesquisa2.isEmpty());
}

TEST_F(GeoTelasTest, AirportCodeAsksForItsCityFirstAndChecksItsGroup)
{
    auto& tela = abre<TFCadSiglaAerea>("TFCadSiglaAerea");
    click(tela.Incluir);
    click(tela.Gravar);
    EXPECT_EQ(mensagens(), QStringList{"Informe a cidade vinculada à sigla aérea!"})
        << "even with all else empty";

    // The code is read from the database so that the final check can compare the stored city
    // without a fixed number.
    const QString campinas = valor("select codigo from dbo.cidade where descricao = 'CAMPINAS'").toString();
    escolhe("TFPesqSimplesCidade", "CAMPINAS");
    click(&tela, "SB_Pesq_COD_CIDADE");
    EXPECT_EQ(tela.Edt_NomeCidade->text(), "CAMPINAS");
    EXPECT_TRUE(korv::ui::hasReadOnlyLook(tela.Edt_NomeCidade)) << "shown, never typed";
    escolhe("TFPesqSimplesCidade", "", true);
    click(&tela, "SB_Pesq_COD_CIDADE");
    EXPECT_TRUE(tela.Qry->fieldByName("COD_CIDADE").isNull() && tela.Edt_NomeCidade->text().isEmpty());
    hook.clear();
    click(tela.Gravar);
    EXPECT_EQ(mensagens(), QStringList{"Informe a cidade vinculada à sigla aérea!"});

    escolhe("TFPesqSimplesCidade", "CAMPINAS");
    click(&tela, "SB_Pesq_COD_CIDADE");
    digita(tela.Edit("SIGLA"), "nvx");
    digita(tela.Edit("NOME"), "novo aeroporto");
    hook.clear();
    click(tela.Gravar);
    // With the city present, the save now gets past the city check and reaches the general check
    // of required fields.
    EXPECT_EQ(mensagens(), QStringList{MsgCamposObrigatorios});
    digita(tela.Edit("COD_GRUPOEMPRESA"), "99");
    // Only the last message is compared, because the refusal of the save above is still in the
    // list.
    EXPECT_EQ(mensagens().last(), "Grupo de Empresa não Existe.");
    EXPECT_TRUE(tela.Qry->fieldByName("COD_GRUPOEMPRESA").isNull());
    EXPECT_TRUE(tela.Edit("COD_GRUPOEMPRESA")->text().isEmpty());
    digita(tela.Edit("COD_GRUPOEMPRESA"), "2");
    tela.CB_SacOper->setCurrentText("ADMIN");
    // Setting the text from code does not move the focus, so the exit handler is called directly,
    // as if the clerk had left the box.
    tela.CB_SacOperExit();
    hook.clear();
    click(tela.Gravar);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    // In SQL, joining with || gives null if any part is null, so this one comparison fails if the
    // group, the operator or the city was not stored.
    EXPECT_EQ(valor("select cod_grupoempresa || '/' || sac_oper || '/' || cod_cidade from dbo.siglaaerea "
                    "where sigla = 'NVX'")
                  .toString(),
              "2/ADMIN/" + campinas);
    EXPECT_EQ(tela.Edt_NomeCidade->text(), "CAMPINAS");
    EXPECT_EQ(tela.CB_SacOper->currentText(), "ADMIN");

    // The competence screens need the competence code.
    hook.clear();
    click(&tela, "Bit_CompModal");
    EXPECT_EQ(mensagens(), QStringList{"Preenchimento obrigatório do campo \"Competência\"."});
    click(tela.Sair);
    EXPECT_EQ(RetornoPesquisa1, "NVX");
    EXPECT_EQ(RetornoPesquisa2, "NOVO AEROPORTO");
}

TEST_F(GeoTelasTest, AirportCodeBinCodesAndExceptions)
{
    auto& tela = abre<TFCadSiglaAerea>("TFCadSiglaAerea");
    TListaDetalhe& excecoes = *tela.Excecao;
    TListaDetalhe& bins = *tela.Bin;
    escolhe("TFPesqSimplesSiglaAerea", "GRU");
    click(tela.Pesquisar);
    EXPECT_EQ(bins.Qry->recordCount(), 1) << "the seeded BIN";
    EXPECT_FALSE(bins.Incluir->isEnabled()) << "BIN codes are kept while the code is edited";
    EXPECT_TRUE(geotest::user::control<QPushButton>(&tela, "Bit_CompModal")->isEnabled())
        << "the competence rules of a saved code";
    click(tela.Incluir);
    EXPECT_FALSE(bins.Qry->isActive() || bins.Incluir->isEnabled()) << "a new code has no BIN codes yet";
    click(tela.Cancelar);
    escolhe("TFPesqSimplesSiglaAerea", "GRU");
    click(tela.Pesquisar);
    EXPECT_EQ(bins.Qry->recordCount(), 1);

    // Exceptions by competence code, while a code is shown; removed without a question.
    click(excecoes.Incluir);
    // The clerk types only the code; it is stored in upper case, and the including user is filled
    // in by the save.
    digita(excecoes.Campos->edit("SIG_COMPETENCIA"), "cgh");
    click(excecoes.Gravar);
    ASSERT_EQ(excecoes.Qry->recordCount(), 1);
    EXPECT_EQ(texto(*excecoes.Qry, "SIG_COMPETENCIA"), "CGH");
    EXPECT_EQ(texto(*excecoes.Qry, "USUA_INCLUSAO"), "OPERADOR");
    click(excecoes.Excluir);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    EXPECT_EQ(excecoes.Qry->recordCount(), 0);

    // The location comes from the stock-location screen as a picker.
    const auto escolheLocal = [this](const QString& descricao) {
        const QString id =
            valor("select id_local from dbo.local where ds_local = :d", {descricao}).toString();
        // The id is captured by value because the handler runs later, when SB_Local is clicked and
        // this lambda has already returned. The handler opens that one row in the location screen
        // and leaves through SairClick, which passes the row back.
        hook.answerDialog("TFCadLocal", [id](QWidget& dialogo) {
            auto& locais = static_cast<TFCadLocal&>(dialogo);
            AbreTabelaSimplesPorChave(*locais.Qry, locais.ds, id);
            locais.SairClick();
            return 1;
        });
    };
    click(tela.Alterar);
    EXPECT_FALSE(excecoes.Incluir->isEnabled());
    click(bins.Incluir);
    EXPECT_FALSE(tela.Gravar->isEnabled() || tela.Cancelar->isEnabled()) << "the code waits for its BIN";
    escolheLocal(QStringLiteral("ARMAZÉM SÃO PAULO"));
    click(tela.SB_Local);
    EXPECT_EQ(bins.Campos->edit("DS_LOCAL")->text(), QStringLiteral("ARMAZÉM SÃO PAULO"));
    digita(bins.Campos->edit("CD_BIN"), "B9");
    hook.clear();
    click(bins.Gravar);
    EXPECT_EQ(mensagens(),
              QStringList{QStringLiteral("Já existe BIN cadastrado para este Local nesta Sigla Aérea.")});
    EXPECT_EQ(bins.Qry->state(), DatasetState::Insert) << "the refused row stays as typed";
    EXPECT_EQ(bins.Campos->edit("CD_BIN")->text(), "B9");

    // Only the location changes; the same "B9" is now accepted, so the refusal above was about the
    // location within this airport code and not the BIN code.
    escolheLocal(QStringLiteral("ARMAZÉM AGENTE NORDESTE"));
    click(tela.SB_Local);
    hook.clear();
    click(bins.Gravar);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    EXPECT_EQ(bins.Qry->recordCount(), 2);
    EXPECT_EQ(texto(*bins.Qry, "DS_LOCAL"), QStringLiteral("ARMAZÉM AGENTE NORDESTE")) << "the saved one";
    EXPECT_TRUE(tela.Gravar->isEnabled());
    // Excluir acts on the selected row, which is the one just saved, so the count goes from 2 back
    // to 1.
    click(bins.Excluir);
    EXPECT_EQ(bins.Qry->recordCount(), 1);

    // The location screen closed without a row: no location chosen.
    click(bins.Incluir);
    // A location is chosen first so that the empty return below has both an id and a name to
    // clear.
    escolheLocal(QStringLiteral("ARMAZÉM SÃO PAULO"));
    click(tela.SB_Local);
    hook.answerDialog("TFCadLocal", [](QWidget& dialogo) {
        static_cast<TFCadLocal&>(dialogo).SairClick();
        return 0;
    });
    click(tela.SB_Local);
    EXPECT_TRUE(bins.Qry->fieldByName("ID_LOCAL").isNull() &&
                bins.Campos->edit("DS_LOCAL")->text().isEmpty());
}

TEST_F(GeoTelasTest, StockLocationsAndTheirTypesAsPickers)
{
    auto& tela = abre<TFCadLocal>("TFCadLocal");
    // Both globals start with a value, since SetUp has already cleared them and an empty result
    // would otherwise prove nothing.
    RetornoPesquisa4 = RetornoPesquisa5 = "x";
    click(tela.Sair);
    EXPECT_TRUE(RetornoPesquisa4.isEmpty() && RetornoPesquisa5.isEmpty()) << "no row, nothing returned";

    auto& locais = abre<TFCadLocal>("TFCadLocal");
    click(locais.Incluir);
    EXPECT_TRUE(locais.Bit_Tipo->isEnabled());
    hook.answerDialog("TFCadLocalTipo", [](QWidget& dialogo) {
        auto& tipos = static_cast<TFCadLocalTipo&>(dialogo);
        AbreTabelaSimplesPorChave(*tipos.Qry, tipos.ds, "2");
        tipos.SairClick();
        return 1;
    });
    click(locais.Bit_Tipo);
    EXPECT_EQ(texto(*locais.Qry, "ID_TP_LOCAL"), "2");
    hook.answerDialog("TFCadLocalTipo", [](QWidget& dialogo) {
        static_cast<TFCadLocalTipo&>(dialogo).SairClick();  // left empty: the type stays
        return 0;
    });
    click(locais.Bit_Tipo);
    EXPECT_EQ(texto(*locais.Qry, "ID_TP_LOCAL"), "2");

    digita(locais.Edit("DS_LOCAL"), "doca nova");
    click(locais.Gravar);
    // The test never types the key, so it is read from the saved row and then used to find that
    // row in the database.
    const QString id = texto(*locais.Qry, "ID_LOCAL");
    EXPECT_EQ(valor("select ds_local || '/' || id_tp_local from dbo.local where id_local = :i", {id.toInt()})
                  .toString(),
              "DOCA NOVA/2");
    click(locais.Sair);
    // This screen returns its row in the fourth and fifth globals, unlike the state and airport
    // screens, which use the first and second.
    EXPECT_EQ(RetornoPesquisa4, id);
    EXPECT_EQ(RetornoPesquisa5, "DOCA NOVA");
}

}  // namespace
