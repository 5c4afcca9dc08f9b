/*
 * Lists the invoices of a cost-centre batch and runs three jobs over that list: freight
 * spreadsheets, removal of NDs and the pre-invoice flag. The shared state is the dataset
 * getFaturasCC, which CarregaFaturas fills from the entry fields and which the three jobs check
 * through temFaturas before doing anything. Spreadsheet generation reloads the list first, then
 * takes it row by row: download a zip into TEMP, unpack it there, move the workbook to XLS under
 * the invoice number. The other two jobs start from the list as it was last loaded.
 */
#include "billing/tela/UGerarPlanilhasFreteEmbratel.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QFileInfo>
#include <QVBoxLayout>

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UZip.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Look.h"

namespace {

constexpr int kRelatorioFretesEmbratel = 89;

// Empties a work folder: every file not named with a leading "." goes, the first that cannot
// be deleted ending the emptying.
void EsvaziaPasta(const QString& pasta)
{
    const QDir dir(pasta);
    // Hidden files are asked for because on Windows that attribute has nothing to do with a
    // leading dot. The names are read once before the first deletion, and subfolders are not
    // listed, so they stay.
    for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden))
        if (!nome.startsWith(QLatin1Char('.')) && !QFile::remove(dir.filePath(nome)))
            return;
}

}  // namespace

// Builds the widgets in code and ties each button to its method. The Qt parents own everything
// created here, so the class needs no destructor. The dataset is prepared but not opened, and the
// list stays empty until CarregaFaturas runs.
TFGerarPlanilhasFreteEmbratel::TFGerarPlanilhasFreteEmbratel(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FGerarPlanilhasFreteEmbratel"));
    setWindowTitle(QStringLiteral("Geração de Planilhas de Frete Embratel"));
    auto* layout = new QVBoxLayout(this);
    auto* lote = new QGroupBox(QStringLiteral("Informe o Lote de Faturas por Centro de Custo"), this);
    auto* grade = new QGridLayout(lote);
    auto edit = [lote](const QString& nome) {
        auto* e = new QLineEdit(lote);
        e->setObjectName(nome);
        return e;
    };
    edtIdCC = edit(QStringLiteral("edtIdCC"));
    edtSigCC = edit(QStringLiteral("edtSigCC"));
    edtEmissaoIni = edit(QStringLiteral("edtEmissaoIni"));
    edtEmissaoFim = edit(QStringLiteral("edtEmissaoFim"));
    // With a mask, text() keeps the separators, so an untouched date reads as "//" and not as an
    // empty string. CarregaFaturas therefore judges emptiness by the digits.
    edtEmissaoIni->setInputMask(QStringLiteral("00/00/0000;_"));
    edtEmissaoFim->setInputMask(QStringLiteral("00/00/0000;_"));
    grade->addWidget(new QLabel(QStringLiteral("Id.Faturas CC"), lote), 0, 0);
    grade->addWidget(edtIdCC, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Sigla CC"), lote), 0, 1);
    grade->addWidget(edtSigCC, 1, 1);
    auto* periodo = new QGroupBox(QStringLiteral("Período de Emissão"), lote);
    auto* linhaPeriodo = new QHBoxLayout(periodo);
    linhaPeriodo->addWidget(edtEmissaoIni);
    linhaPeriodo->addWidget(edtEmissaoFim);
    grade->addWidget(periodo, 0, 2, 2, 1);
    auto botao = [this, lote](const QString& nome, const QString& legenda, std::function<void()> acao) {
        auto* b = new QPushButton(legenda, lote);
        b->setObjectName(nome);
        AoClicar(b, this, std::move(acao));
        return b;
    };
    btnExibirFaturas = botao(QStringLiteral("btnExibirFaturas"), QStringLiteral("Exibir Faturas"), [this] { CarregaFaturas(); });
    btnGerarPlanilhas = botao(QStringLiteral("btnGerarPlanilhas"), QStringLiteral("Gerar Planilhas"), [this] { btnGerarPlanilhasClick(); });
    bntExcluirNDs = botao(QStringLiteral("bntExcluirNDs"), QStringLiteral("Excluir ND's das Faturas"), [this] { bntExcluirNDsClick(); });
    // Stays off until CarregaFaturas finds rows, since there is nothing to remove NDs from before
    // that.
    bntExcluirNDs->setEnabled(false);
    ckPrefatura = new QCheckBox(QStringLiteral("Pré-fatura"), lote);
    ckPrefatura->setObjectName(QStringLiteral("ckPrefatura"));
    btnSalvar = botao(QStringLiteral("btnSalvar"), QStringLiteral("Salvar Faturas"), [this] { btnSalvarClick(); });
    grade->addWidget(btnExibirFaturas, 1, 3);
    grade->addWidget(btnGerarPlanilhas, 1, 4);
    grade->addWidget(bntExcluirNDs, 1, 5);
    grade->addWidget(ckPrefatura, 0, 6);
    grade->addWidget(btnSalvar, 1, 6);
    layout->addWidget(lote);
    pgbar = new QProgressBar(this);
    pgbar->setObjectName(QStringLiteral("pgbar"));
    pgbar->setTextVisible(false);
    layout->addWidget(pgbar);

    // CarregaFaturas hands over the four parameters as a plain list, so their order here (id,
    // acronym, start, end) must match the order there.
    getFaturasCC = new korv::db::Dataset(
        FDMDataBase->ADODatabase,
        QStringLiteral("select id_faturacc, numero_fat, cod_grupoempresafat, sigla, data_emissao, cod_cnpj_cpf, nome, tot_liquido, "
                       "pre_fatura from dbo.getfaturascc(:id_cc, :cd_cc, :dt_ini, :dt_fim)"),
        this);
    getFaturasCC->setObjectName(QStringLiteral("getFaturasCC"));
    // Each pair is a field of the select above and its heading. A field renamed in the query must
    // also be renamed here and in the fieldByName calls of the loops below.
    DBGrid1 = CriaGradeLista(this, QStringLiteral("DBGrid1"), getFaturasCC,
                             {{QStringLiteral("ID_FATURACC"), QStringLiteral("Id.CC")},
                              {QStringLiteral("NUMERO_FAT"), QStringLiteral("Fatura")},
                              {QStringLiteral("COD_GRUPOEMPRESAFAT"), QStringLiteral("Grupo")},
                              {QStringLiteral("SIGLA"), QStringLiteral("Sigla")},
                              {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão")},
                              {QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("CNPJ")},
                              {QStringLiteral("NOME"), QStringLiteral("Cliente")},
                              {QStringLiteral("TOT_LIQUIDO"), QStringLiteral("Total Líquido")},
                              {QStringLiteral("PRE_FATURA"), QStringLiteral("Pré-fatura")}});
    auto* menu = new QMenu(DBGrid1);
    menu->addAction(QStringLiteral("&Exportar"), DBGrid1, [this] { ExportaGrid(DBGrid1, true); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt emits this signal only under the CustomContextMenu policy, and gives the point in the
    // grid's own coordinates. popup() wants screen coordinates, hence the conversion.
    connect(DBGrid1, &QWidget::customContextMenuRequested, DBGrid1,
            [this, menu](const QPoint& ponto) { menu->popup(DBGrid1->mapToGlobal(ponto)); });
    layout->addWidget(DBGrid1, 1);
    Sair = new QPushButton(QStringLiteral("Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    AoClicar(Sair, this, [this] { close(); });
    layout->addWidget(Sair, 0, Qt::AlignRight);
    resize(900, 500);
}

// Static and free of widget state, so a request can be built without the screen. Invoice 123 of
// group 4 gives "Field3=123" and "Field4=4", and the last line is "idrelatorio=89".
QStringList TFGerarPlanilhasFreteEmbratel::LinhasPlanilha(const QString& cnpjCliente, int numeroFatura, int grupoFatura)
{
    // Field6 is a space already percent-encoded. Its literal must not go through arg(), which
    // would take %20 for a place marker.
    return {QStringLiteral("Field0=01/01/2000"), QStringLiteral("Field1=01/01/2000"), QStringLiteral("Field2=") + cnpjCliente,
            QStringLiteral("Field3=%1").arg(numeroFatura), QStringLiteral("Field4=%1").arg(grupoFatura),
            QStringLiteral("Field5=0"), QStringLiteral("Field6=%20"), QStringLiteral("Field7=1"),
            QStringLiteral("head=Planilha de Fretes Embratel"), QStringLiteral("template=planFretesEmbratel.xls"),
            QStringLiteral("cell_cb=A2"), QStringLiteral("cell_cs=A7"), QStringLiteral("idrelatorio=%1").arg(kRelatorioFretesEmbratel)};
}

// A list that was never opened counts as one without invoices, and emptiness is asked only of an
// open dataset.
bool TFGerarPlanilhasFreteEmbratel::temFaturas() const
{
    return getFaturasCC->isActive() && !getFaturasCC->isEmpty();
}

// True means that the query ran, not that it found anything, so a caller that needs rows must ask
// temFaturas as well. A bad id and a failing query end the same way, with one message and false.
bool TFGerarPlanilhasFreteEmbratel::CarregaFaturas()
{
    // A blank id is written back as 0, so the number check below passes and the field shows the
    // value that was queried.
    if (edtIdCC->text().trimmed().isEmpty())
        edtIdCC->setText(QStringLiteral("0"));
    bool carregou = false;
    try {
        bool numero = false;
        const int id = edtIdCC->text().trimmed().toInt(&numero);
        // Throwing joins the path of a failed query. It happens before close(), so a list already
        // on the screen is kept when the id is not a number.
        if (!numero)
            throw std::invalid_argument("id");
        // A field without digits becomes a null parameter, while one with digits goes on as typed:
        // "//" gives null, "05/03/2024" is passed with its slashes.
        const auto data = [](const QLineEdit* e) {
            const QString digitos = QString(e->text()).remove(QRegularExpression(QStringLiteral("[^0-9]")));
            return digitos.isEmpty() ? QVariant() : QVariant(e->text());
        };
        getFaturasCC->close();
        getFaturasCC->setParamValues({id, edtSigCC->text().trimmed(), data(edtEmissaoIni), data(edtEmissaoFim)});
        getFaturasCC->open();
        carregou = true;
    } catch (const std::exception&) {
        MensagemSistema(this, QStringLiteral("Informe Id.Faturas CC!"), MB_ICONINFORMATION);
    }
    // Reached after success and after failure alike, so the button follows what the list holds
    // now.
    bntExcluirNDs->setEnabled(temFaturas());
    return carregou;
}

// Reloads the list so that the sheets match the fields on the screen, then handles each invoice on
// its own: one that fails is reported and the run goes on to the next.
void TFGerarPlanilhasFreteEmbratel::btnGerarPlanilhasClick()
{
    if (!CarregaFaturas() || !temFaturas())
        return;
    const QString temp = CaminhoPastaSistema(QStringLiteral("TEMP"));
    const QString xls = CaminhoPastaSistema(QStringLiteral("XLS"));
    // mkpath also returns true when the folder is already there, so this stops only when it cannot
    // be made.
    if (!QDir().mkpath(temp)) {
        MensagemSistema(this, QStringLiteral("Não foi possível criar o diretório de trabalho ") + QDir::toNativeSeparators(temp)
                                  + QStringLiteral("/!"), MB_ICONERROR);
        return;
    }
    if (!QDir().mkpath(xls))
        return;
    // The loop files every workbook it finds in TEMP under the current invoice. One left from an
    // earlier run would be filed under the first invoice that succeeds, so the folders are emptied
    // before the loop.
    EsvaziaPasta(temp);
    EsvaziaPasta(xls);
    QString cnpj;
    // The tax id is looked up once, before the loop, and the same value goes into the request of
    // each invoice. It is not taken from the invoice rows.
    BuscaListaEmail(QStringLiteral("FGerarPlanilhasFreteEmbratel"), QStringLiteral("CNPJ"), false, cnpj);
    pgbar->setValue(0);
    // At least one row is certain here. A maximum of 0 would turn the bar into Qt's endless busy
    // indicator.
    pgbar->setMaximum(getFaturasCC->recordCount());
    // processEvents in the loop lets clicks through. A second run or a reload started then would
    // close the dataset while it is being walked.
    btnGerarPlanilhas->setEnabled(false);
    btnExibirFaturas->setEnabled(false);
    {
        korv::ui::BusyCursor ampulheta;
        for (getFaturasCC->first(); !getFaturasCC->eof(); getFaturasCC->next()) {
            const int fatura = getFaturasCC->fieldByName(QStringLiteral("NUMERO_FAT")).asInteger();
            const int grupo = getFaturasCC->fieldByName(QStringLiteral("COD_GRUPOEMPRESAFAT")).asInteger();
            const QString zip = QDir(temp).filePath(QString::number(fatura) + QStringLiteral(".zip"));
            bool gerou = false;
            // Unpacking is tried only after a successful download. An exception from either counts
            // as a failure of this invoice alone and does not end the loop.
            try {
                // A web session answers one request: each invoice asks with a session of its own.
                gerou = BaixaRelatorioSessao(SessaoWebUsuario(), LinhasPlanilha(cnpj.trimmed(), fatura, grupo), zip)
                        && DescompactaArquivo(zip, temp);
            } catch (const std::exception&) {
                gerou = false;
            }
            if (gerou) {
                QFile::remove(zip);
                // The name inside the archive is dropped and only its suffix kept: "plan.xls"
                // unpacked for invoice 123 becomes 123.xls in XLS.
                for (const QString& nome : QDir(temp).entryList({QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}, QDir::Files)) {
                    const QString destino = QDir(xls).filePath(QString::number(fatura) + QLatin1Char('.') + QFileInfo(nome).suffix());
                    // QFile::rename does not overwrite, so a file already at the destination has
                    // to go first.
                    QFile::remove(destino);
                    // Moving the workbook, not copying it, keeps it out of the scan made for the
                    // next invoice.
                    QFile::rename(QDir(temp).filePath(nome), destino);
                }
            } else {
                MensagemSistema(this, QStringLiteral("Erro ao gerar planilha da fatura %1 !").arg(fatura), MB_ICONINFORMATION);
            }
            // Counted for failed invoices too, so the bar reaches its maximum at the end of the
            // list.
            pgbar->setValue(pgbar->value() + 1);
            QApplication::processEvents();
        }
    }
    btnGerarPlanilhas->setEnabled(true);
    btnExibirFaturas->setEnabled(true);
    // The folder is opened whatever the outcome, since the sheets that did come through are there.
    ExecutaArquivo(xls);
}

// Removes the NDs of the whole batch in a single database call, with no loop over the rows. The
// second button is the default of the question, so pressing Enter answers no.
void TFGerarPlanilhasFreteEmbratel::bntExcluirNDsClick()
{
    if (!temFaturas())
        return;
    if (MensagemSistema(this, QStringLiteral("Excluir ND's das Faturas?"), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        return;
    try {
        ExecutaSql(QStringLiteral("select dbo.stored_excluir_itens_fatura_cc(:id, :ds)"),
                   {edtIdCC->text().trimmed().toInt(), edtSigCC->text().trimmed()}, ABRE_CONSULTA);
        MensagemSistema(this, QStringLiteral("ND's excluídas da(s) fatura(s) com sucesso!"), MB_ICONINFORMATION);
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
    }
}

// Gives every listed invoice the state of the check box, one call per invoice, whatever flag the
// row showed before.
void TFGerarPlanilhasFreteEmbratel::btnSalvarClick()
{
    if (!temFaturas()) {
        MensagemSistema(this, QStringLiteral("Nenhuma fatura encontrada!"), MB_ICONWARNING);
        return;
    }
    for (getFaturasCC->first(); !getFaturasCC->eof(); getFaturasCC->next()) {
        const QString mensagem = FDMDataBase->ADODatabase
                                     ->queryValue(QStringLiteral("select dbo.stored_atualiza_fatura_pre(:grp, :fat, :pre)"),
                                                  {getFaturasCC->fieldByName(QStringLiteral("COD_GRUPOEMPRESAFAT")).asInteger(),
                                                   getFaturasCC->fieldByName(QStringLiteral("NUMERO_FAT")).asInteger(),
                                                   ckPrefatura->isChecked()})
                                     .toString();
        // The database function answers with text. A blank answer needs no notice; any other is
        // shown as a warning and the loop continues with the next invoice.
        if (!mensagem.trimmed().isEmpty())
            MensagemSistema(this, mensagem, MB_ICONWARNING);
    }
    MensagemSistema(this, QStringLiteral("Processo concluído!"), MB_ICONWARNING);
    // The loop leaves the dataset past its last row, so the cursor is put back on the first one.
    getFaturasCC->first();
}
