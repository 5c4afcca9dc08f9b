// The follow-up panel of a document, opened as its hosts open it: the result of each history
// code, the events imported once from the note's waybill, the occurrence record with its
// solution, the comments, and the alternating sort of the history.
#include <gtest/gtest.h>

#include <QHeaderView>

#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"
#include "tests/tracking/FixturaEntrega.h"
#include "tracking/UcadAcompanhamento.h"

namespace {

namespace user = korv::ui::user;

// Checks the follow-up panel and the SQL function behind its result column against real rows.
// SetUp clears leftovers and loads the notes, evento writes history rows, abre binds the three
// keys of QryHistoric and opens it, and coluna reads one field back in the order the query
// currently has. Opening that query is what sets the panel going: the imported events, the
// occurrence combos and the comments are then read from its other members. One panel serves a
// whole test, so history written after an abre needs another abre to be picked up.
class AcompanhamentoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Cleared before the fixture as well as at the end, so rows left by an aborted run cannot
        // add to the counts the tests compare.
        apaga();
        runScript(entregatest::fixturaNotas());
    }
    void TearDown() override
    {
        // The panel goes first, while the session its queries use is still up.
        // ResultOfEachHistoryCode never opens it, and deleting the null pointer does nothing.
        delete painel;
        apaga();
        user::processEvents();
        SessaoTest::TearDown();
    }
    static void apaga()
    {
        // The awb_nds link goes before the awb it names. The comments table is emptied whole,
        // since its rows are counted; the history is removed only for notes 9701 and 9702.
        runScript("delete from dbo.historico_carga where numero in (9701, 9702); delete from dbo.nota_despacho_msg;"
                  "delete from dbo.awb_nds where sig_awb = '66600011'; delete from dbo.awb where awb = '66600011';");
    }
    // Opens the panel for note `nd` of group 1, as the dispatch-note screen does.
    void abre(int nd)
    {
        // A second call keeps the same panel and only reopens its query, which is how the tests
        // reach the "opened again" case and the move from one note to another.
        if (!painel)
            painel = new TFcadAcompanhamento;
        painel->show();
        painel->QryHistoric->close();
        painel->QryHistoric->paramByName(QStringLiteral("NUMERO")).value = nd;
        painel->QryHistoric->paramByName(QStringLiteral("GRPEMP")).value = 1;
        painel->QryHistoric->paramByName(QStringLiteral("TIPO")).value = QStringLiteral("E");
        painel->QryHistoric->open();
    }
    // `extra` is raw SQL for two columns, sig_origem and responsavel, so it must hold both values,
    // as in "null, '13'". A null `doc` is written as SQL null, an empty one as ''. The row always
    // belongs to note 9701.
    static void evento(int cod, const QString& doc, const QString& hora, const QString& extra = QStringLiteral("null, null"))
    {
        // %4 stands twice, so `hora` fills both data_hora and data_hora_historico. The
        // three-argument arg replaces its markers in one pass, so a percent sign inside a value is
        // not taken for a marker.
        runScript(QStringLiteral("insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, cod_ocorrencia, numero_doc, "
                                 "sig_origem, responsavel, data_hora, data_hora_historico) values ('E', 1, 9701, %1, %2, %3, "
                                 "'2026-02-01 %4', '2026-02-01 %4')")
                      .arg(cod)
                      .arg(doc.isNull() ? QStringLiteral("null") : QStringLiteral("'%1'").arg(doc), extra, hora));
    }
    // Moves the query's own cursor and leaves it at the end; a test that reads a field afterwards
    // has to position it again.
    QStringList coluna(const char* campo)
    {
        QStringList valores;
        for (painel->QryHistoric->first(); !painel->QryHistoric->eof(); painel->QryHistoric->next())
            valores << painel->QryHistoric->fieldByName(QLatin1String(campo)).asString();
        return valores;
    }
    TFcadAcompanhamento* painel = nullptr;
};

TEST_F(AcompanhamentoTest, ResultOfEachHistoryCode)
{
    struct Caso {
        int cod;
        const char* doc;
        const char* resultado;
    };
    // Codes 11 and 16 come twice because the document decides too: for 11, "12,5" gets the "nºDoc"
    // prefix and "AB" stays bare; for 16, "0" gives "-" and "8" is shown. Code 6 gives "-"
    // although a document is passed.
    const Caso casos[] = {
        {1, "55", "nºDoc 55"},         {3, "123", "ROL/RO nº 123 - Liquidado"}, {4, "7", "ROL nº 7 - Trânsito"},
        {6, "9", "-"},                 {11, "12,5", "nºDoc 12,5"},              {11, "AB", "AB"},
        {14, "XYZ", "XYZ"},            {16, "0", "-"},                          {16, "8", "8"},
        {19, "57712345", "AWB nº 57712345"}, {24, "9", "ND Nº 9"},             {36, "1234", "Vôo Nº 1234"},
        {44, "3", "RCC nº 3"},         {54, "2", "nºEscolta 2"},                {70, "LIVRE", "LIVRE"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(valor(QStringLiteral("select dbo.acompanhamento_resultado(:c, :d, 'GRU', 'JOAO')"), {caso.cod, QString::fromUtf8(caso.doc)})
                      .toString(),
                  QString::fromUtf8(caso.resultado))
            << caso.cod << " " << caso.doc;
    // Kept out of the table because its document is null: the result is built from the last two
    // arguments, origin and responsible.
    EXPECT_EQ(valor(QStringLiteral("select dbo.acompanhamento_resultado(58, null, 'GRU', 'JOAO')")).toString(), QStringLiteral("GRU - JOAO"));
}

TEST_F(AcompanhamentoTest, PanelImportsOnceAndShowsRecordAndComments)
{
    runScript("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb) values ('66600011', 'CAN', 'GRU', 'CNF', "
              "'2026-02-01 09:00');"
              "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd, dh_inclusao) "
              "values ('66600011', 'CAN', 1, 9701, '2026-02-01 09:00');");
    evento(22, QStringLiteral("123"), QStringLiteral("08:30"));
    runScript(entregatest::ocorrencia(9701, "X"));
    // 9702 is here the numero_seq of the record whose num_doc is note 9701, not the note 9702. The
    // history text needs the same group and sequence to be the one row qryHistOcor shows.
    runScript("update dbo.romaneioitem set sac = 'S' where numero_seq = 9702 and num_doc = '9701';"
              "insert into dbo.historico_ocorrencia (cod_grupoempresa, numero_seq, seq, texto) values (1, 9702, 1, 'CLIENTE AVISADO');");
    abre(9701);
    abre(9701);  // opened again: the waybill's event is imported once
    EXPECT_EQ(coluna("RESULTADO"), (QStringList{QStringLiteral("ROL nº 123"), QStringLiteral("AWB nº 66600011")}));
    EXPECT_EQ(valor("select count(*) from dbo.historico_carga where numero = 9701 and cod_ocorrencia = 19 and importa_exporta = 'I'").toInt(), 1);
    EXPECT_EQ(painel->CbOcorrencia->currentText(), QStringLiteral("ENTREGA REALIZADA"));
    EXPECT_EQ(painel->CbSolucao->currentText(), QString()) << "SAC \"S\" names no solution here";
    EXPECT_EQ(painel->qryHistOcor->recordCount(), 1);

    // Queued before the click, because the message must find its answer when it appears. The first
    // Incluir has an empty box and saves nothing; the next two save, hence two rows in the grid.
    hook.answerMessageContaining(QStringLiteral("Informe o comentário."), QMessageBox::Ok);
    user::click(painel->Incluir);
    user::typeText(painel->edtComentarios, QStringLiteral("Cliente pediu reentrega"), false);
    user::click(painel->Incluir);
    // The leading space continues the text still in the box, so the two pieces join into one
    // sentence there.
    user::typeText(painel->edtComentarios, QStringLiteral(" amanhã"), false);
    user::click(painel->Incluir);
    EXPECT_EQ(hook.pendingAnswers(), 0);
    ASSERT_EQ(painel->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(painel->qryNDMsg->fieldByName(QStringLiteral("DS_USUARIO")).asString(), QStringLiteral("OPERADOR"));
    EXPECT_EQ(painel->edtComentarios->toPlainText(), QStringLiteral("Cliente pediu reentrega amanhã")) << "the text stays typed";
}

TEST_F(AcompanhamentoTest, NoHistoryNoRecordButCommentsShowAndSortAlternates)
{
    runScript(entregatest::ocorrencia(9702, "X"));
    runScript("insert into dbo.nota_despacho_msg (cod_grupoempresa, numero_nd, ds_usuario, cm_msg) values (1, 9702, 'FULANO', 'VER NF')");
    abre(9702);
    EXPECT_TRUE(painel->QryHistoric->isEmpty());
    // Note 9702 does have an occurrence record, written above, yet the combo stays empty because
    // the history has no row; the comments load regardless.
    EXPECT_EQ(painel->CbOcorrencia->currentText(), QString()) << "the record is looked up with the first history row";
    EXPECT_EQ(painel->qryNDMsg->recordCount(), 1);

    // Without a record, the newest history row naming an occurrence code in its responsible names
    // the occurrence, and the note's manifests show their longer annotations.
    evento(28, QStringLiteral("1"), QStringLiteral("08:00"), QStringLiteral("null, '13'"));
    // The newer row names a person and the older one the code '13', so the search has to pass over
    // JOAO to reach 13, whose text is ENTREGA REALIZADA.
    evento(28, QStringLiteral("2"), QStringLiteral("09:00"), QStringLiteral("null, 'JOAO'"));
    runScript("insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, "
              "anotacoes) values (1, 9701, 1, 1, '9701', 'E', 'CLIENTE AUSENTE NA PRIMEIRA TENTATIVA'), "
              "(1, 9701, 2, 1, '9701', 'E', 'CURTA')");
    abre(9701);
    EXPECT_EQ(painel->CbOcorrencia->currentText(), QStringLiteral("ENTREGA REALIZADA"));
    ASSERT_EQ(painel->qryHistOcor->recordCount(), 1);
    EXPECT_EQ(painel->qryHistOcor->fieldByName(QStringLiteral("TEXTO")).asString(), QStringLiteral("CLIENTE AUSENTE NA PRIMEIRA TENTATIVA"));
    QHeaderView* titulos = painel->GridHistorico->horizontalHeader();
    // The signal is emitted directly, with no mouse involved. The first title sorts ascending and
    // the next descending, although it is another column.
    emit titulos->sectionClicked(1);
    EXPECT_EQ(painel->QryHistoric->sort(), QStringLiteral("DATA_HORA ASC"));
    emit titulos->sectionClicked(4);
    EXPECT_EQ(painel->QryHistoric->sort(), QStringLiteral("DATA_HORA_HISTORICO DESC")) << "the direction alternates across titles";
    // The manifest's event, imported now, is the newest written; a manifest carrying the note twice gives one.
    EXPECT_EQ(coluna("NUMERO_DOC"), (QStringList{QStringLiteral("9701"), QStringLiteral("2"), QStringLiteral("1")}));
    emit titulos->sectionClicked(3);  // "Resultado" does not sort
    EXPECT_EQ(painel->QryHistoric->sort(), QStringLiteral("DATA_HORA_HISTORICO DESC"));
}

}  // namespace
