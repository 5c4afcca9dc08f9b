// The warehouse registers and corrections: the unitizer's label and register, the unitizers'
// invalidation, the NCM register, the ND split and the CT-e search.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "FuncaoGlobal/UIniFiles.h"
#include "pickups/modelo/UEtiquetaUnitizador.h"
#include "pickups/tela/UCadNCM.h"
#include "pickups/tela/UPesqSimplesNCM.h"
#include "pickups/tela/UDesmembrarND.h"
#include "pickups/tela/UFuncoesArmazem.h"
#include "pickups/tela/UInvalidaVolume.h"
#include "pickups/tela/UManutUnitizador.h"
#include "pickups/tela/UPesqComplexaCte.h"
#include "pickups/tela/UPesqSimplesUnitizador.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "pickups/tela/UUnitizador.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Fixes the label as one byte string for a filled set of data, then changes fields and looks only
// for the lines that depend on them. No database or screen takes part, so a failure here concerns
// EtiquetaUnitizadorZPL or CodigoBarrasUnitizador alone.
TEST(EtiquetaUnitizador, LabelByteForByte)
{
    // cliente, destinoTotal and lacre are left unset at first; the label must still carry their
    // captions, with nothing after them.
    DadosEtiquetaUnitizador d;
    // The barcode pads the id to six digits between the letters: id 7 for SAO gives USAO000007U.
    d.id = 7;
    d.destino = QStringLiteral("SAO");
    d.embalagem = QStringLiteral(" GAIOLA METALIC ");  // 14 characters once trimmed
    // The expected label ends "SIGLA/ROTA :" with nothing after it, because destinoTotal is still
    // empty: a route alone is not printed.
    d.rota = QStringLiteral("ROTA NORTE");             // a route without destination
    d.qtdNd = QStringLiteral("2");
    d.qtdVolsNd = QStringLiteral("5");
    d.qtdVols = QStringLiteral("4");
    d.pesoReal = QStringLiteral("12,50");
    // Equality covers the order of the fields, their coordinates and the CR LF after each line, so
    // a moved or reordered field fails here even if all the values are right.
    EXPECT_EQ(EtiquetaUnitizadorZPL(d),
              QByteArray("^XA\r\n^LH0,0\r\n^BY2^FT160,950^BCN,57,Y,N\r\n^FDUSAO000007U^FS\r\n"
                         "^FT200,230^A0N,68,48^FDGAIOLA METALIC^FS\r\n^FT29,300^A0N,42,42^FDCliente:^FS\r\n"
                         "^FT31,350^A0N,42,42^FDRCC/ROL:^FS\r\n^FT31,400^A0N,42,42^FDSIGLA/ROTA :^FS\r\n"
                         "^FT33,450^A0N,42,42^FDCIA/VIA:^FS\r\n^FT31,500^A0N,42,42^FDVOO/HORARIO:^FS\r\n"
                         "^FT30,550^A0N,42,42^FDQTDE  NDS:2^FS\r\n^FT30,600^A0N,42,42^FDQTDE VOL NDS:5^FS\r\n"
                         "^FT30,650^A0N,42,42^FDQTDE VOL UNIT:4^FS\r\n^FT29,700^A0N,42,42^FDPESO REAL:12,50^FS\r\n"
                         "^FT30,750^A0N,42,42^FDLACRE NR:^FS\r\n^PQ1,0,1,Y^XZ\r\n"));
    // One character more moves the name's start from x 200 to x 130, so that the longer text
    // begins further left. The two names stand on either side of that limit.
    d.embalagem = QStringLiteral("GAIOLA METALICA");  // 15 characters
    d.cliente = QStringLiteral("ACME");
    // The route is still set from above, so both parts exist now and are printed as "SAO/ROTA
    // NORTE" in a field of their own, at x 270 and in the smaller size 36.
    d.destinoTotal = QStringLiteral("SAO");
    d.lacre = QStringLiteral("L-9");
    const QByteArray etiqueta = EtiquetaUnitizadorZPL(d);
    // Only the lines touched by the new values are looked for. The client is printed with a space
    // after its colon and the seal without one, and both forms are fixed here.
    for (const char* linha : {"^FT130,230^A0N,68,48^FDGAIOLA METALICA^FS\r\n", "^FT29,300^A0N,42,42^FDCliente: ACME^FS\r\n",
                              "^FT31,400^A0N,42,42^FDSIGLA/ROTA :^FS\r\n^FT270,400^A0N,36,36^FDSAO/ROTA NORTE^FS\r\n",
                              "^FDLACRE NR:L-9^FS\r\n"})
        EXPECT_TRUE(etiqueta.contains(linha)) << linha;
    // Without a route the destination goes straight into the caption's field, and the separate
    // field at x 270 is not needed.
    d.rota.clear();
    EXPECT_TRUE(EtiquetaUnitizadorZPL(d).contains("^FT31,400^A0N,42,42^FDSIGLA/ROTA :SAO^FS\r\n"));
    // Six digits is a minimum width: an id of seven digits is printed whole, not cut.
    EXPECT_EQ(CodigoBarrasUnitizador(QStringLiteral("SAO"), 1234567), QStringLiteral("USAO1234567U"));
}

// Gives the tests a session with the search and pick-up forms registered, the needed rights, and
// empty unitizer and NCM registers. The tests work the screens through the user:: helpers, read
// the result back with valor(), and find in hook the messages that the screens raised.
class ArmazemTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsColeta();
        // Items are deleted before their unitizers and NF rows before their NDs, an order that
        // also holds where foreign keys tie them. The NCM register is emptied whole because the
        // tests count all its rows.
        runScript("delete from dbo.unitizador_item; delete from dbo.unitizador; delete from dbo.codigo_ncm;"
                  "delete from dbo.nota_despacho_notafiscal where numero_nd in (8801, 8802);"
                  "delete from dbo.nota_despacho where numero_nd in (8801, 8802);");
        todosDireitosNivel3(QStringLiteral("Armazém"), QStringLiteral("Cadastro de Unitizador"));
        todosDireitosNivel3(QStringLiteral("Tabela"), QStringLiteral("NCM"));
    }
    // An ND of group 1 with three NFs.
    void ndComTresNFs()
    {
        // The values and volumes let the split be checked by its sums: NF 11 alone is 10 and 1,
        // NFs 12 and 13 together are 50 and 5. The freight of 100 is there to show what a split
        // does to it.
        runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, status_transacao, rem_nome, "
                  "  valor_tot_frete_nd, rem_cod_cnpj_cpf) values (1, 8801, 'L', 'OK', 'ACME', 100, '11222333000181');"
                  "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
                  "  numero_notafiscal, valor_notafiscal, qt_volumes) values (1, 8801, 1, '11', 10, 1), "
                  "  (1, 8801, 2, '12', 20, 2), (1, 8801, 3, '13', 30, 3);");
    }
};

TEST_F(ArmazemTest, UnitizerSavedShowsItsOwnKeyAndPrintsItsLabel)
{
    // The QPointer turns null if the widget is destroyed. The test closes the screen at its end
    // and does not delete it.
    QPointer<TFUnitizador> tela = new TFUnitizador;
    tela->show();
    // The label printer typed first stays through the insert and the save.
    const QString arquivo = m_config.filePath(QStringLiteral("unitizador.prn"));
    // Cleared first so that the path is not mixed with text already in the field.
    user::clearText(tela->EdtEtiq);
    user::typeText(tela->EdtEtiq, arquivo);
    // Another workstation's newer unitizer does not take the place of the one saved here.
    user::click(tela->Incluir);
    // Row 900 arrives between the insert and the save. A screen that looked for the highest key
    // after saving would show 900 instead of its own.
    runScript("insert into dbo.unitizador (id_unitizador, embalagem) select 900, min(id_embalagem) from dbo.embalagem");
    // Nothing has been chosen yet, so this save is refused. The record must stay open for entry,
    // because the lines below complete it and save again.
    user::click(tela->Gravar);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")});
    tela->CbxEmb->setCurrentIndex(tela->CbxEmb->findText(QStringLiteral("CAIXA")));
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it;
    // otherwise a screen that listens to that signal would not notice the choice.
    emit tela->CbxEmb->activated(tela->CbxEmb->currentIndex());
    tela->CbxDestino->setCurrentIndex(tela->CbxDestino->findText(QStringLiteral("GRU")));
    emit tela->CbxDestino->activated(tela->CbxDestino->currentIndex());
    user::click(tela->Gravar);
    // The table was emptied in SetUp, so leaving out 900 leaves just the row that this screen
    // saved.
    const int id = valor(QStringLiteral("select id_unitizador from dbo.unitizador where id_unitizador <> 900")).toInt();
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("ID_UNITIZADOR")).asInteger(), id);
    // A client that was not chosen must be stored as null, not as empty text.
    EXPECT_TRUE(valor(QStringLiteral("select cliente is null and not tp_inativo and dt_inclusao is not null "
                                     "from dbo.unitizador where id_unitizador = :i"), {id}).toBool());
    EXPECT_EQ(tela->EdtEtiq->text(), arquivo);
    // These stop the test at once: with the button hidden or disabled, the missing label file
    // further down would not show the cause.
    ASSERT_TRUE(tela->Imprimir->isVisible());
    ASSERT_TRUE(tela->Imprimir->isEnabled());
    // This click only opens the print panel; the label is written by the button on it.
    user::click(tela->Imprimir);
    ASSERT_TRUE(tela->Panel_Imprimir->isVisible()) << hook.messages().join(QLatin1Char('|')).toStdString();
    user::click(tela->Button1);
    QFile etiqueta(arquivo);
    // The printer field also takes a file path, so the bytes sent to the printer can be read back
    // from disk.
    ASSERT_TRUE(etiqueta.open(QIODevice::ReadOnly)) << hook.messages().join(QLatin1Char('|')).toStdString();
    DadosEtiquetaUnitizador d;
    d.id = id;
    // No route was chosen, so the full destination is the same GRU as the plain one.
    d.destino = d.destinoTotal = QStringLiteral("GRU");
    d.embalagem = QStringLiteral("CAIXA");
    // An empty unitizer prints its counts as "0" and its weight as "0,00", with a decimal comma,
    // and does not leave them blank.
    d.qtdNd = d.qtdVolsNd = d.qtdVols = QStringLiteral("0");
    d.pesoReal = QStringLiteral("0,00");
    // The expected bytes come from the same generator, so this checks the data that the screen
    // gathered; the layout itself is fixed by LabelByteForByte.
    EXPECT_EQ(etiqueta.readAll(), EtiquetaUnitizadorZPL(d));
    tela->close();
}

// Makes one of two marked volumes unfit behind the screen's back, so that the save fails part of
// the way, and checks that the other volume was not invalidated either.
TEST_F(ArmazemTest, UnitizerInvalidationIsAllOrNone)
{
    // The ND row itself is not inserted: two items that carry its group and number are enough for
    // the list.
    runScript("insert into dbo.unitizador (id_unitizador, embalagem, destino) select 501, min(id_embalagem), 'SAO' from dbo.embalagem;"
              "insert into dbo.unitizador_item (id_unitizador, serial, cod_grupoempresa, numero_nd) values "
              "(501, 'V1', 1, 8801), (501, 'V2', 1, 8801);");
    QPointer<TFrmManutencaoUnitizador> tela = new TFrmManutencaoUnitizador;
    tela->show();
    // The ND can be typed only after the volume option has been chosen.
    EXPECT_FALSE(tela->edtND->isEnabled());
    user::click(tela->RbVolume);
    tela->CbGrpND->setCurrentIndex(tela->CbGrpND->findText(QStringLiteral("SAO")));
    user::typeText(tela->edtND, QStringLiteral("8801"));
    // Typing the number is enough to load the list; no search button is pressed.
    ASSERT_EQ(tela->QryLista->recordCount(), 2);
    user::click(tela->Gravar);  // nothing selected: nothing done, nothing said
    EXPECT_TRUE(hook.messages().isEmpty());
    // The list was loaded before this change, so the screen still takes V2 for valid and the
    // refusal comes up only while saving.
    runScript("update dbo.unitizador_item set isvalid = false where serial = 'V2'");
    user::click(tela->ChkSelTodos);
    user::click(tela->Gravar);
    EXPECT_EQ(hook.messages().size(), 1);
    // V1 is the one left valid. Had it been stored before V2 was refused, the count would be 0.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.unitizador_item where isvalid")).toInt(), 1) << "V1 kept valid";
    // Both volumes are valid again, but nothing is marked again: the marks must have survived the
    // refused save for the next one to work.
    runScript("update dbo.unitizador_item set isvalid = true");
    user::click(tela->Gravar);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Volume invalidado!"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.unitizador_item where isvalid")).toInt(), 0);
    tela->close();
}

// Here each reading stands for itself: unlike the unitizer's volumes above, a refused one does not
// hold back the others of the same save.
TEST_F(ArmazemTest, InvalidatedReadingsShowAsSuchAndARepeatIsTheServersToRefuse)
{
    ndComTresNFs();
    // The fixture does not empty the readings, so those of this ND are cleared here.
    runScript("delete from dbo.volume_leitura where numero_nd = 8801;"
              "insert into dbo.volume_leitura (serial, cod_grupoempresa, numero_nd) values ('L1', 1, 8801), ('L2', 1, 8801)");
    QPointer<TFInvalidaVolume> tela = new TFInvalidaVolume;
    tela->show();
    // Saving becomes possible only once the ND's readings are listed.
    EXPECT_FALSE(tela->Gravar->isEnabled());
    tela->CbGrpND->setCurrentIndex(tela->CbGrpND->findText(QStringLiteral("SAO")));
    user::typeText(tela->edtND, QStringLiteral("8801"));
    ASSERT_EQ(tela->QryND->recordCount(), 2);
    EXPECT_TRUE(tela->Gravar->isEnabled());
    EXPECT_EQ(tela->edtRemetente->text(), QStringLiteral("ACME"));
    // Marks just the first row, L1, so that the check below can show L2 untouched.
    AlternaMarcaLinha(*tela->QryND, QStringLiteral("seleciona"), 0);
    user::click(tela->Gravar);
    // Read from the list itself: the save must show there without a new search.
    EXPECT_EQ(tela->QryND->fieldByName(QStringLiteral("STATUS_CONFERÊNCIA")).asString(), QStringLiteral("INVALIDADA"));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(serial || ':' || isvalid, ',' order by serial) from dbo.volume_leitura "
                                   "where numero_nd = 8801")).toString(),
              QStringLiteral("L1:false,L2:true"));
    // This sets the marks instead of toggling them, so it does not matter whether L1 is still
    // marked from the first save.
    MarcaTodasLinhas(*tela->QryND, QStringLiteral("seleciona"), true);
    user::click(tela->Gravar);  // L1 again: refused by the server, L2 goes on
    // The count covers the whole test: the first save said nothing, and the one message is the
    // refusal of L1.
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.volume_leitura where numero_nd = 8801 and isvalid")).toInt(), 0);
    tela->close();
}

TEST_F(ArmazemTest, NcmSavedWithoutTheBoxIsNotDangerousAndDeletedLeavesTheRegisterEmpty)
{
    QPointer<TFCadNcm> tela = new TFCadNcm;
    tela->show();
    user::click(tela->Incluir);
    user::typeText(tela->Edit(QStringLiteral("CD_NCM")), QStringLiteral("85423190"));
    user::click(tela->Gravar);
    // The untouched box must be stored as false. With a null, "not tp_perigoso" would be null as
    // well and the row would not be counted.
    ASSERT_EQ(valor(QStringLiteral("select count(*) from dbo.codigo_ncm where cd_ncm = '85423190' and not tp_perigoso")).toInt(), 1)
        << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("CD_NCM")).asString(), QStringLiteral("85423190"));
    // The answer has to be ready before the click, because the question is asked while the click
    // is still being handled.
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    user::click(tela->Excluir);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.codigo_ncm")).toInt(), 0) << hook.messages().join(QLatin1Char('|')).toStdString();
    // After the deletion the screen may either close its query or keep it open without rows; both
    // count as empty.
    EXPECT_TRUE(!tela->Qry->isActive() || tela->Qry->isEmpty());
    tela->close();
}

// The lookup remembers its filter at OK: the next time it still lists every code, with the
// remembered value in the filter for Localizar. Cancela leaves the register empty.
TEST_F(ArmazemTest, NcmLookupRemembersItsFilterAndFirstListsEveryCode)
{
    // Two of the three codes contain 85423, which tells the unfiltered list of 3 from the filtered
    // one of 2.
    runScript("insert into dbo.codigo_ncm (cd_ncm, tp_perigoso) values ('85423190', false), ('85423999', false), "
              "('27101259', true)");
    QPointer<TFCadNcm> tela = new TFCadNcm;
    tela->show();
    // What the dialog shows is copied out here, because the checks run after the dialog has ended.
    int linhasAoAbrir = 0;
    int linhasFiltradas = 0;
    QString filtroLembrado;
    // Prepares the dialog's handler and then opens the lookup. The handler notes the rows on
    // opening and the filter found there, searches, and leaves by OK or Cancela as asked.
    auto pesquisa = [&](bool cancela) {
        hook.answerDialog(QStringLiteral("TFPesqSimplesNCM"), [&, cancela](QWidget& janela) {
            // A cast to a reference throws for a dialog of another class, so a wrong one cannot
            // pass unnoticed.
            auto& dialogo = dynamic_cast<TFPesqSimplesNCM&>(janela);
            dialogo.show();  // what the clerk sees first
            linhasAoAbrir = dialogo.QrySelecao->recordCount();
            filtroLembrado = dialogo.Edt(1)->text();
            // Only an empty filter is typed into. On the second run the remembered text stays as
            // it is, so the search has to work with it unaltered.
            if (filtroLembrado.isEmpty())
                user::typeText(dialogo.Edt(1), QStringLiteral("85423"), false);
            user::click(dialogo.BotaoPesquisa);
            linhasFiltradas = dialogo.QrySelecao->recordCount();
            user::click(cancela ? dialogo.btnFechar : dialogo.btnConfirma);
            return dialogo.result();
        });
        user::click(tela->Pesquisar);
    };
    pesquisa(false);
    EXPECT_EQ(linhasAoAbrir, 3);
    EXPECT_EQ(linhasFiltradas, 2);  // "Contém" comes checked
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa de NCM"), QStringLiteral("Edit01")), QStringLiteral("85423"));
    // OK takes the current row of the filtered list into the register.
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("CD_NCM")).asString(), QStringLiteral("85423190"));
    EXPECT_TRUE(RetornoPesquisa2.isEmpty() && RetornoPesquisa3.isEmpty());

    pesquisa(true);
    EXPECT_EQ(filtroLembrado, QStringLiteral("85423"));
    EXPECT_EQ(linhasAoAbrir, 3);
    EXPECT_EQ(linhasFiltradas, 2);
    EXPECT_TRUE(!tela->Qry->isActive() || tela->Qry->isEmpty());
    EXPECT_TRUE(tela->Edit(QStringLiteral("CD_NCM"))->text().isEmpty());
    EXPECT_TRUE(hook.unanswered().empty());
    tela->close();
}

// Tries the split with nothing listed, with all NFs marked, with two of three marked and on an
// invoiced ND; only the third may go through.
TEST_F(ArmazemTest, SplitMovesSomeNFsToANewNDAndNeverAll)
{
    ndComTresNFs();
    QPointer<TFDesmembrarND> tela = new TFDesmembrarND;
    tela->show();
    // With no rows, none marked is the same as all marked, so the refusal is the same one.
    user::click(tela->btnDesmembrar);  // an empty list
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Não é possível desmembrar todas as NF's!"));
    user::typeText(tela->edtSigNDOrig, QStringLiteral("SAO"));
    user::typeText(tela->edtNDOrig, QStringLiteral("8801"));
    user::click(tela->Buscar);
    ASSERT_EQ(tela->QryNFs->recordCount(), 3);
    for (int linha : {0, 1, 2})
        AlternaMarcaLinha(*tela->QryNFs, QStringLiteral("Selecionar"), linha);
    user::click(tela->btnDesmembrar);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Não é possível desmembrar todas as NF's!"));
    // Toggles the first mark off: NF 11 stays behind, and 12 and 13 move.
    AlternaMarcaLinha(*tela->QryNFs, QStringLiteral("Selecionar"), 0);
    user::click(tela->btnDesmembrar);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Desmembramento concluído!"));
    // The new number is given during the split, so the test can only learn it from the screen.
    const int nova = tela->edtNDDesm->text().toInt();
    EXPECT_EQ(tela->edtSigNDDesm->text(), QStringLiteral("SAO"));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_notafiscal, ',' order by sequencia_notafiscal) from "
                                   "dbo.nota_despacho_notafiscal where cod_grupoempresa = 1 and numero_nd = :n"), {nova}).toString(),
              QStringLiteral("12,13"));
    // The original keeps NF 11 with its 10 and 1. Its freight of 100 is now null, which the query
    // shows as "nc".
    EXPECT_EQ(valor(QStringLiteral("select valor_tot_nota_fiscal::int || '/' || quant_tot_volume || '/' || "
                                   "coalesce(valor_tot_frete_nd::text, 'nc') from dbo.nota_despacho where numero_nd = 8801")).toString(),
              QStringLiteral("10/1/nc"));
    // 20 + 30 and 2 + 3: together with the 10 and 1 left on the original, nothing is lost or
    // counted twice.
    EXPECT_EQ(valor(QStringLiteral("select valor_tot_nota_fiscal::int || '/' || quant_tot_volume from dbo.nota_despacho "
                                   "where cod_grupoempresa = 1 and numero_nd = :n"), {nova}).toString(),
              QStringLiteral("50/5"));
    // An invoiced ND is not split.
    runScript(QStringLiteral("update dbo.nota_despacho set ext_cod_fatura = 1 where cod_grupoempresa = 1 and numero_nd = %1").arg(nova));
    tela->edtNDOrig->setText(QString::number(nova));
    tela->edtNDDesm->clear();
    tela->edtSigNDDesm->clear();
    user::click(tela->Buscar);
    ASSERT_EQ(tela->QryNFs->recordCount(), 2);
    // One of two is marked, so the refusal for moving all NFs cannot be the one that answers.
    AlternaMarcaLinha(*tela->QryNFs, QStringLiteral("Selecionar"), 0);
    user::click(tela->btnDesmembrar);
    EXPECT_TRUE(hook.messages().last().contains(QStringLiteral("faturada"))) << hook.messages().last().toStdString();
    tela->close();
}

TEST_F(ArmazemTest, CTeSearchWithoutFiltersAndExportBeforeSearching)
{
    ndComTresNFs();
    runScript("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, xml_cte, status) values "
              "('35261211222333000181570010000004561000004567', 1, 8801, '02', '<cte/>', 100)");
    QPointer<TFPesqComplexaCte> tela = new TFPesqComplexaCte;
    tela->show();
    // No search has been made yet, so the export must answer with a message and not touch the
    // unopened query.
    tela->Exportar2Click();
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Não há registros para exportar. Por favor efetue a consulta!")});
    user::click(tela->Localizar);
    // At least one, because CT-es are not deleted by the fixture and others may be in the table;
    // with both filters set the count has to be exact.
    ASSERT_GE(tela->QryCte->recordCount(), 1);
    user::typeText(tela->edtFiltro1, QStringLiteral("456"));
    user::typeText(tela->edtGrupo, QStringLiteral("1"));
    user::click(tela->Localizar);
    ASSERT_EQ(tela->QryCte->recordCount(), 1);
    EXPECT_EQ(tela->QryCte->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 8801);
    // The ND was inserted without a freight payer, and the search must show that as empty text.
    EXPECT_EQ(tela->QryCte->fieldByName(QStringLiteral("PAGADOR_FRETE")).asString(), QString());
    user::clearText(tela->edtGrupo);
    user::clearText(tela->edtFiltro1);
    user::typeText(tela->edtFiltro1, QStringLiteral("999"));
    user::click(tela->Localizar);
    EXPECT_EQ(tela->QryCte->recordCount(), 0);
    tela->DBGrid_Nivel1DblClick();  // an empty result opens nothing
    // Still only the export's message: neither the search without a result nor the double click
    // added one.
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_FALSE(tela->isMinimized());
    tela->close();
}

}  // namespace
