/*
 * Batch screen for dispatch notes, CT-e, invoices and related documents: the document type and the
 * action decide which controls are on and which batch ImprimirClick runs. For most batches
 * filtros() collects the fields, a selection function turns them into queries with bound values,
 * and a method walks the rows while showing its progress. A LoteChavesND lives for one click and
 * passes its connection and name to the batches that need them. A batch that reports true, or has
 * no result to report, leads to cleared fields and, except for the import, a success message;
 * false skips both.
 */
#include "documents/telas/URelNota_Despacho.h"

#include "FuncaoGlobal/UArquivos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "documents/UImportaFreteND.h"
#include "documents/telas/UImpressaoND.h"
#include "documents/telas/URecalculoLoteND.h"
#include "documents/telas/URelPreviewFiscal.h"
#include "dispatch/UNotaDespacho.h"
#include "forms/UFuncoesTela.h"
#include "forms/ULogAlteracao.h"
#include "forms/Umensagem.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FormRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QRegularExpression kSoDigitosLote(QStringLiteral("[0-9]*"));

// Holds the wait cursor for as long as the object lives. Override cursors form a stack, so each
// set needs one restore; the destructor gives it on early returns and exceptions too.
struct AmpulhetaLote {
    AmpulhetaLote() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~AmpulhetaLote() { QApplication::restoreOverrideCursor(); }
};

// The validator limits what is typed; text put in by setText does not pass through it. Fields left
// with numerico false take free text.
QLineEdit* CriaEditLote(QWidget* pai, const char* nome, bool numerico = false)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    if (numerico)
        edit->setValidator(new QRegularExpressionValidator(kSoDigitosLote, edit));
    return edit;
}

QLineEdit* CriaDataLote(QWidget* pai, const char* nome)
{
    QLineEdit* edit = CriaEditLote(pai, nome);
    edit->setInputMask(QStringLiteral("99/99/9999;_"));
    edit->setMaximumWidth(95);
    return edit;
}

QPushButton* CriaBotaoLote(QWidget* pai, const char* nome, const QString& texto)
{
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(QLatin1String(nome));
    return botao;
}

QCheckBox* CriaCheckLote(QWidget* pai, const char* nome, const QString& texto)
{
    auto* check = new QCheckBox(texto, pai);
    check->setObjectName(QLatin1String(nome));
    return check;
}

// An unfilled mask still leaves its slashes in text(), so the text is not empty but does not
// parse. A blank or partial date therefore comes back as an invalid QDate, and callers have to
// test isValid().
QDate DataDoEditLote(const QLineEdit* edit)
{
    return QDate::fromString(edit->text(), QStringLiteral("dd/MM/yyyy"));
}

// The texts compared here have to match the items put in cbbTpTarifa. The blank first item gives
// an empty name, which PesquisaModelo takes as "no tariff type chosen".
QString TabelaModeloTarifa(const QString& tipo)
{
    if (tipo == QStringLiteral("AEREA"))
        return QStringLiteral("TARAEREAMOD");
    if (tipo == QStringLiteral("RODOVIARIA"))
        return QStringLiteral("TARRODMOD");
    if (tipo == QStringLiteral("FRACIONADA"))
        return QStringLiteral("TARCORREIOMOD");
    if (tipo == QStringLiteral("EXPRESSA"))
        return QStringLiteral("TAREXPRESSAMOD");
    return {};
}

}  // namespace

TFRelNota_Despacho::TFRelNota_Despacho(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRelNota_Despacho"));
    setWindowTitle(QStringLiteral("Nota de Despacho"));
    // CustomizeWindowHint turns off the default title bar buttons and the title hint puts back
    // just the bar, so the window is normally left through Sair.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // Closing the dialog also destroys it, which is what runs the cleanup in the destructor; a
    // pointer to the screen must not be used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* principal = new QVBoxLayout(this);

    auto* barra = new QHBoxLayout;
    cbTpDoc = new QComboBox(this);
    cbTpDoc->setObjectName(QStringLiteral("cbTpDoc"));
    cbTpDoc->addItems(TiposDocLote());
    cbTpAcao = new QComboBox(this);
    cbTpAcao->setObjectName(QStringLiteral("cbTpAcao"));
    cbTpAcao->setMinimumWidth(200);
    Imprimir = CriaBotaoLote(this, "Imprimir", QStringLiteral("&Imprimir"));
    Sair = CriaBotaoLote(this, "Sair", QStringLiteral("&Sair"));
    auto* rotuloDoc = new QLabel(QStringLiteral("Tipo de &Documento"), this);
    rotuloDoc->setBuddy(cbTpDoc);
    barra->addWidget(rotuloDoc);
    barra->addWidget(cbTpDoc);
    barra->addWidget(new QLabel(QStringLiteral("Ação"), this));
    barra->addWidget(cbTpAcao);
    barra->addStretch();
    barra->addWidget(Imprimir);
    barra->addWidget(Sair);
    principal->addLayout(barra);

    auto* grade = new QGridLayout;
    Edt_Cnpj_Cpf = CriaEditLote(this, "Edt_Cnpj_Cpf");
    Edt_Cnpj_Cpf->setMaxLength(14);
    SB_PesqCliente = CriaBotaoLote(this, "SB_PesqCliente", QStringLiteral("..."));
    Ed_NomeCliente = CriaEditLote(this, "Ed_NomeCliente");
    Ed_NomeCliente->setReadOnly(true);
    grade->addWidget(new QLabel(QStringLiteral("[ CNPJ - CPF ]"), this), 0, 0);
    grade->addWidget(Edt_Cnpj_Cpf, 0, 1);
    grade->addWidget(SB_PesqCliente, 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Cliente"), this), 0, 3);
    grade->addWidget(Ed_NomeCliente, 0, 4, 1, 3);

    EdtPeriodoIni = CriaDataLote(this, "EdtPeriodoIni");
    EdtPeriodoFim = CriaDataLote(this, "EdtPeriodoFim");
    auto* periodo = new QHBoxLayout;
    periodo->addWidget(EdtPeriodoIni);
    periodo->addWidget(new QLabel(QStringLiteral("à"), this));
    periodo->addWidget(EdtPeriodoFim);
    periodo->addStretch();
    auto* rotuloPeriodo = new QLabel(QStringLiteral("&Período"), this);
    rotuloPeriodo->setBuddy(EdtPeriodoIni);
    grade->addWidget(rotuloPeriodo, 1, 0);
    grade->addLayout(periodo, 1, 1, 1, 3);

    LblGrupo = new QLabel(QStringLiteral("Grupo"), this);
    Edt_Grupo = CriaEditLote(this, "Edt_Grupo", true);
    btn_PesqGrupo = CriaBotaoLote(this, "btn_PesqGrupo", QStringLiteral("..."));
    LblND1 = new QLabel(QStringLiteral("Nº Inicial"), this);
    Edt_ND1 = CriaEditLote(this, "Edt_ND1", true);
    LblND2 = new QLabel(QStringLiteral("Nº Final"), this);
    // Not limited to digits, because under the CC filter this field holds a group code instead of
    // the final number.
    Edt_ND2 = CriaEditLote(this, "Edt_ND2");
    grade->addWidget(LblGrupo, 2, 0);
    grade->addWidget(Edt_Grupo, 2, 1);
    grade->addWidget(btn_PesqGrupo, 2, 2);
    grade->addWidget(LblND1, 2, 3);
    grade->addWidget(Edt_ND1, 2, 4);
    grade->addWidget(LblND2, 2, 5);
    grade->addWidget(Edt_ND2, 2, 6);

    RG_Nd_Fatura = new QGroupBox(QStringLiteral("Filtrar por"), this);
    RG_Nd_Fatura->setObjectName(QStringLiteral("RG_Nd_Fatura"));
    auto* radios = new QHBoxLayout(RG_Nd_Fatura);
    rbND = new QRadioButton(QStringLiteral("ND"), RG_Nd_Fatura);
    rbFAT = new QRadioButton(QStringLiteral("FAT"), RG_Nd_Fatura);
    rbCC = new QRadioButton(QStringLiteral("CC"), RG_Nd_Fatura);
    rbND->setObjectName(QStringLiteral("rbND"));
    rbFAT->setObjectName(QStringLiteral("rbFAT"));
    rbCC->setObjectName(QStringLiteral("rbCC"));
    rbND->setChecked(true);
    radios->addWidget(rbND);
    radios->addWidget(rbFAT);
    radios->addWidget(rbCC);
    grade->addWidget(RG_Nd_Fatura, 3, 0, 1, 3);

    edtNrCopias = new QSpinBox(this);
    edtNrCopias->setObjectName(QStringLiteral("edtNrCopias"));
    // The value is a loop count in ImprimeNDLote and goes to the fiscal preview as its number of
    // copies, so it is kept between 1 and 5.
    edtNrCopias->setRange(1, 5);
    ckImprimirNFe = CriaCheckLote(this, "ckImprimirNFe", QStringLiteral("NF-e"));
    grade->addWidget(new QLabel(QStringLiteral("Cópias"), this), 3, 3);
    grade->addWidget(edtNrCopias, 3, 4);
    grade->addWidget(ckImprimirNFe, 3, 5);
    principal->addLayout(grade);

    auto* meio = new QHBoxLayout;
    auto* lista = new QGroupBox(QStringLiteral("Listagem de Notas de Despacho"), this);
    auto* caixaLista = new QVBoxLayout(lista);
    LstND = new QListWidget(lista);
    LstND->setObjectName(QStringLiteral("LstND"));
    Adicionar = CriaBotaoLote(lista, "Adicionar", QStringLiteral("Adicionar"));
    Excluir = CriaBotaoLote(lista, "Excluir", QStringLiteral("Excluir"));
    bntLoc = CriaBotaoLote(lista, "bntLoc", QStringLiteral("Importar..."));
    auto* botoesLista = new QHBoxLayout;
    botoesLista->addWidget(Adicionar);
    botoesLista->addWidget(Excluir);
    botoesLista->addWidget(bntLoc);
    caixaLista->addWidget(LstND);
    caixaLista->addLayout(botoesLista);
    meio->addWidget(lista);

    auto* mais = new QGroupBox(QStringLiteral("Mais Opções"), this);
    auto* caixaMais = new QVBoxLayout(mais);
    cbNdHomologadas = CriaCheckLote(mais, "cbNdHomologadas", QStringLiteral("Aplicar somente em ND's Homologadas"));
    ckCnpj = CriaCheckLote(mais, "ckCnpj", QStringLiteral("Incluir todos os CNPJ's"));
    ckForcCalcPre = CriaCheckLote(mais, "ckForcCalcPre", QStringLiteral("Forçar cálculo de pré-emissão"));
    ckForcarPesqServico = CriaCheckLote(mais, "ckForcarPesqServico", QStringLiteral("Forçar pesquisa de serviços"));
    ckPorNF = CriaCheckLote(mais, "ckPorNF", QStringLiteral("Exibir por NF's"));
    ckOrdenaPorLstND = CriaCheckLote(mais, "ckOrdenaPorLstND", QStringLiteral("Ordenar Impressão  pela listagem de ND."));
    for (QCheckBox* c : {cbNdHomologadas, ckCnpj, ckForcCalcPre, ckForcarPesqServico, ckPorNF, ckOrdenaPorLstND})
        caixaMais->addWidget(c);
    edtUltimoDoc = CriaEditLote(mais, "edtUltimoDoc", true);
    edtVigencia = CriaDataLote(mais, "edtVigencia");
    lblVigencia = new QLabel(QStringLiteral("Aplicar a seguinte vigência :"), mais);
    auto* ultimo = new QHBoxLayout;
    ultimo->addWidget(new QLabel(QStringLiteral("Imprimir à partir do documento :"), mais));
    ultimo->addWidget(edtUltimoDoc);
    auto* vigencia = new QHBoxLayout;
    vigencia->addWidget(lblVigencia);
    vigencia->addWidget(edtVigencia);
    caixaMais->addLayout(ultimo);
    caixaMais->addLayout(vigencia);

    gbTarifa = new QGroupBox(QStringLiteral("Serviço e Tarifário"), mais);
    gbTarifa->setObjectName(QStringLiteral("gbTarifa"));
    auto* tarifa = new QGridLayout(gbTarifa);
    edtServico = CriaEditLote(gbTarifa, "edtServico");
    cbbTpTarifa = new QComboBox(gbTarifa);
    cbbTpTarifa->setObjectName(QStringLiteral("cbbTpTarifa"));
    cbbTpTarifa->addItems({QString(), QStringLiteral("AEREA"), QStringLiteral("RODOVIARIA"), QStringLiteral("FRACIONADA"),
                           QStringLiteral("EXPRESSA")});
    edtSigTar = CriaEditLote(gbTarifa, "edtSigTar");
    edtModTar = CriaEditLote(gbTarifa, "edtModTar");
    edtSigGen = CriaEditLote(gbTarifa, "edtSigGen");
    edtModGen = CriaEditLote(gbTarifa, "edtModGen");
    BitBtn1 = CriaBotaoLote(gbTarifa, "BitBtn1", QStringLiteral("..."));
    BitBtn3 = CriaBotaoLote(gbTarifa, "BitBtn3", QStringLiteral("..."));
    BitBtn5 = CriaBotaoLote(gbTarifa, "BitBtn5", QStringLiteral("..."));
    BitBtn6 = CriaBotaoLote(gbTarifa, "BitBtn6", QStringLiteral("..."));
    BitBtn7 = CriaBotaoLote(gbTarifa, "BitBtn7", QStringLiteral("..."));
    int linha = 0;
    // Five lookup rows plus the tariff type, which goes in after the first. Traced: the service
    // takes row 0, the inner ++linha puts the type on row 1, and the other four pairs land on rows
    // 2 to 5.
    for (auto [rotulo, edit, botao] : std::initializer_list<std::tuple<const char*, QLineEdit*, QPushButton*>>{
             {"Cód.Serviço", edtServico, BitBtn1},
             {"Sig.Tarifa", edtSigTar, BitBtn3},
             {"Mod.Tarifa", edtModTar, BitBtn5},
             {"Sig.Gen.", edtSigGen, BitBtn6},
             {"Mod.Gen.", edtModGen, BitBtn7}}) {
        // Filled by the search button beside it, never by typing, so the codes come from a lookup.
        edit->setReadOnly(true);
        tarifa->addWidget(new QLabel(QString::fromUtf8(rotulo), gbTarifa), linha, 0);
        tarifa->addWidget(edit, linha, 1);
        tarifa->addWidget(botao, linha, 2);
        if (linha == 0) {
            tarifa->addWidget(new QLabel(QStringLiteral("Tipo de Tarifa"), gbTarifa), ++linha, 0);
            tarifa->addWidget(cbbTpTarifa, linha, 1);
        }
        ++linha;
    }
    caixaMais->addWidget(gbTarifa);
    meio->addWidget(mais);
    principal->addLayout(meio);

    auto* rodape = new QHBoxLayout;
    LblNd = new QLabel(QStringLiteral("0"), this);
    LblNd->setObjectName(QStringLiteral("LblNd"));
    lblNdAtual = new QLabel(QStringLiteral("0"), this);
    lblNdAtual->setObjectName(QStringLiteral("lblNdAtual"));
    PrgBar = new QProgressBar(this);
    PrgBar->setObjectName(QStringLiteral("PrgBar"));
    PrgBar->setRange(0, 100);
    PrgBar->setValue(0);
    rodape->addWidget(new QLabel(QStringLiteral("Total de Documentos Encontrados:"), this));
    rodape->addWidget(LblNd);
    rodape->addWidget(new QLabel(QStringLiteral("Documento Atual : "), this));
    rodape->addWidget(lblNdAtual);
    rodape->addWidget(PrgBar, 1);
    principal->addLayout(rodape);

    // Connected after the items were added, so filling the combo does not call MontaAcoesLote
    // while controls are still missing; the explicit call near the end does the first setup.
    connect(cbTpDoc, &QComboBox::currentIndexChanged, this, &TFRelNota_Despacho::MontaAcoesLote);
    for (QRadioButton* r : {rbND, rbFAT, rbCC})
        connect(r, &QRadioButton::toggled, this, [this](bool ligado) {
            // A change of radio fires toggled twice, once for the button going off and once for
            // the one going on. Reacting to the second alone rebuilds the actions once.
            if (ligado)
                RG_Nd_FaturaClick();
        });
    connect(cbTpAcao, &QComboBox::currentIndexChanged, this, [this] {
        cbTpAcaoChange();
        cbTpAcaoExit();
    });
    AoSair(Edt_Cnpj_Cpf, this, [this] { Edt_Cnpj_CpfExit(); });
    AoSair(Edt_Grupo, this, [this] { Edt_GrupoExit(); });
    AoClicar(SB_PesqCliente, this, [this] { SB_PesqClienteClick(); });
    AoClicar(btn_PesqGrupo, this, [this] { SB_PesqGrupoClick(); });
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
    AoClicar(BitBtn3, this, [this] { BitBtn3Click(); });
    AoClicar(BitBtn5, this, [this] { BitBtn5Click(); });
    AoClicar(BitBtn6, this, [this] { BitBtn6Click(); });
    AoClicar(BitBtn7, this, [this] { BitBtn7Click(); });
    AoClicar(Adicionar, this, [this] { AdicionarClick(); });
    AoClicar(Excluir, this, [this] { ExcluirClick(); });
    AoClicar(bntLoc, this, [this] { bntLocClick(); });
    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    connect(Sair, &QPushButton::clicked, this, &QDialog::close);

    // Has to come after all the controls are built, because it reaches the action handlers, which
    // switch the tariff box, the validity date and several checks.
    MontaAcoesLote();
    Edt_Grupo->setText(QString::number(GrupoEmpresaLogado));
    // The freight import works on a connection of its own, opened with the settings of the main
    // one. RestauraSessao comes after open because it needs a live session, and the unique_ptr
    // hands the ownership to whoever asked for the connection.
    ConexaoImportacao = [] {
        auto conexao = std::make_unique<korv::db::Connection>(FDMDataBase->ADODatabase->settings());
        conexao->open();
        RestauraSessao(*conexao);
        return conexao;
    };
}

TFRelNota_Despacho::~TFRelNota_Despacho()
{
    // The validity a recalculation applied lives as long as the screen.
    try {
        // The main connection outlives the screen, and a temporary table lasts as long as its
        // session, so it is dropped here. "if exists" covers a screen that never recalculated, and
        // the catch keeps a database error from leaving the destructor, which would end the
        // program.
        if (FDMDataBase && FDMDataBase->ADODatabase)
            FDMDataBase->ADODatabase->execute(QStringLiteral("drop table if exists pg_temp.aplicarvigencia"));
    } catch (const std::exception&) {
    }
}

TipoDocLote TFRelNota_Despacho::tipoDoc() const
{
    // The combo's index is cast straight to the enum, so the texts of TiposDocLote have to stay in
    // the enum's order. With no item selected the index is -1 and max turns it into 0, the first
    // type.
    return static_cast<TipoDocLote>(std::max(0, cbTpDoc->currentIndex()));
}

FiltroNumeros TFRelNota_Despacho::filtro() const
{
    return rbCC->isChecked() ? FiltroNumeros::CC : rbFAT->isChecked() ? FiltroNumeros::FAT : FiltroNumeros::ND;
}

// Checking a radio that is off fires toggled, which rebuilds the action list and returns it to its
// first action. When the wanted radio is already on, nothing is fired and the chosen action stays.
void TFRelNota_Despacho::defineFiltro(FiltroNumeros f)
{
    (f == FiltroNumeros::CC ? rbCC : f == FiltroNumeros::FAT ? rbFAT : rbND)->setChecked(true);
}

// Takes a snapshot of the screen for the selection functions. Numbers stay as trimmed text and a
// blank date arrives as an invalid QDate, so those functions have to deal with empty and unset
// values.
FiltrosLote TFRelNota_Despacho::filtros() const
{
    FiltrosLote f;
    f.acao = cbTpAcao->currentText();
    f.cnpj = Edt_Cnpj_Cpf->text().trimmed();
    f.todosCnpj = ckCnpj->isChecked();
    f.de = DataDoEditLote(EdtPeriodoIni);
    f.ate = DataDoEditLote(EdtPeriodoFim);
    f.grupo = Edt_Grupo->text().trimmed();
    f.nd1 = Edt_ND1->text().trimmed();
    f.nd2 = Edt_ND2->text().trimmed();
    f.filtro = filtro();
    f.homologadas = cbNdHomologadas->isChecked();
    f.ordenaPelaLista = ckOrdenaPorLstND->isChecked();
    // The lines keep the order seen on screen, which is the order ordenaPelaLista refers to.
    for (int i = 0; i < LstND->count(); ++i)
        f.lista << LstND->item(i)->text();
    return f;
}

void TFRelNota_Despacho::MontaAcoesLote()
{
    // Under CC the two number fields change meaning: the first becomes the id of the invoice batch
    // and the second a group code. The company group has no part in that search, so its controls
    // are switched off.
    const bool cc = filtro() == FiltroNumeros::CC;
    LblND1->setText(cc ? QStringLiteral("Id.Fatura CC") : QStringLiteral("Nº Inicial"));
    LblND1->setStyleSheet(cc ? QStringLiteral("color: maroon") : QStringLiteral("color: navy"));
    LblND2->setText(cc ? QStringLiteral("Sigla Grupo CC") : QStringLiteral("Nº Final"));
    for (QWidget* w : {static_cast<QWidget*>(LblGrupo), static_cast<QWidget*>(Edt_Grupo), static_cast<QWidget*>(btn_PesqGrupo)})
        w->setEnabled(!cc);
    {
        // clear and addItems would fire currentIndexChanged in the middle of the refill. The
        // blocker lasts to the end of this block, and the two action handlers are then called
        // once, on the finished list.
        const QSignalBlocker bloqueio(cbTpAcao);
        cbTpAcao->clear();
        cbTpAcao->addItems(AcoesLote(tipoDoc()));
        cbTpAcao->setCurrentIndex(0);
    }
    RG_Nd_Fatura->setVisible(tipoDoc() != TipoDocLote::Fatura);
    cbTpAcaoChange();
    cbTpAcaoExit();
}

// Switches what depends on the action alone. The validity date is open for "Recalcular" but not
// for "Recalcular e Imprimir".
void TFRelNota_Despacho::cbTpAcaoChange()
{
    const QString acao = cbTpAcao->currentText();
    const bool imprimir = acao == QStringLiteral("Imprimir");
    ckOrdenaPorLstND->setEnabled(imprimir);
    // Unticked as well as disabled, because filtros reads the tick without looking at whether the
    // box is enabled.
    if (!imprimir)
        ckOrdenaPorLstND->setChecked(false);
    const bool recalcular = acao == QStringLiteral("Recalcular");
    edtVigencia->setEnabled(recalcular);
    lblVigencia->setEnabled(recalcular);
}

// The tariff box and the two forcing checks are for recalculating NDs, so both the document type
// and the action have to match. Disabling a check does not untick it, which is why opcoesRecalculo
// and SolicitaPlanilhaLote test isEnabled too.
void TFRelNota_Despacho::cbTpAcaoExit()
{
    const QString acao = cbTpAcao->currentText();
    const bool recalculo = tipoDoc() == TipoDocLote::NotaDespacho
                           && (acao == QStringLiteral("Recalcular") || acao == QStringLiteral("Recalcular e Imprimir"));
    gbTarifa->setEnabled(recalculo);
    ckForcCalcPre->setEnabled(recalculo);
    ckForcarPesqServico->setEnabled(ckForcCalcPre->isEnabled());
    ckPorNF->setEnabled(acao == QStringLiteral("Planilha de Frete"));
}

void TFRelNota_Despacho::Edt_Cnpj_CpfExit()
{
    if (Edt_Cnpj_Cpf->text().trimmed().isEmpty())
        return;
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    // One database function serves both queries: retorna tells whether the client exists, and
    // retname, asked for once it does, gives the name shown.
    const QString existe = conexao.queryValue(QStringLiteral("select retorna from dbo.stored_fk_cliente(:c)"),
                                              {Edt_Cnpj_Cpf->text().trimmed()}).toString();
    if (existe == QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Cliente não Existe."), MB_ICONWARNING);
        Edt_Cnpj_Cpf->clear();
        Ed_NomeCliente->clear();
        Edt_Cnpj_Cpf->setFocus();
        return;
    }
    Ed_NomeCliente->setText(conexao.queryValue(QStringLiteral("select retnome from dbo.stored_fk_cliente(:c)"),
                                               {Edt_Cnpj_Cpf->text().trimmed()}).toString());
}

void TFRelNota_Despacho::Edt_GrupoExit()
{
    if (Edt_Grupo->text().isEmpty())
        return;
    // An empty group never gets here; an unknown one is cleared and the focus goes back to the
    // field.
    const QString existe = FDMDataBase->ADODatabase->queryValue(QStringLiteral("select retorna from dbo.stored_fk_grupoempresa(:codigo)"),
                                                                {Edt_Grupo->text().toInt()}).toString();
    if (existe == QStringLiteral("NÃO")) {
        MensagemSistema(this, QStringLiteral("Grupo de Empresa não Existe."), MB_ICONWARNING);
        Edt_Grupo->clear();
        Edt_Grupo->setFocus();
    }
}

void TFRelNota_Despacho::SB_PesqClienteClick()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
    if (cnpj.isEmpty())
        return;
    Edt_Cnpj_Cpf->setText(cnpj);
    // The search leaves the client's name in RetornoPesquisa2, so the name needs no query here.
    Ed_NomeCliente->setText(RetornoPesquisa2.trimmed());
}

void TFRelNota_Despacho::SB_PesqGrupoClick()
{
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")).trimmed();
    if (!grupo.isEmpty())
        Edt_Grupo->setText(grupo);
}

void TFRelNota_Despacho::RG_Nd_FaturaClick()
{
    MontaAcoesLote();
}

void TFRelNota_Despacho::BitBtn1Click()
{
    PesquisaServico();
}

void TFRelNota_Despacho::BitBtn3Click()
{
    // A search closed without a choice blanks the field, which is how a value is taken back, since
    // the field is read-only.
    edtSigTar->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")).trimmed());
}

void TFRelNota_Despacho::BitBtn5Click()
{
    PesquisaModelo(false);
}

void TFRelNota_Despacho::BitBtn6Click()
{
    edtSigGen->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")).trimmed());
}

void TFRelNota_Despacho::BitBtn7Click()
{
    PesquisaModelo(true);
}

// The search opens with its first filter filled with the CNPJ on the screen, and its answer
// replaces the service code, also when that answer is empty.
void TFRelNota_Despacho::PesquisaServico()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config = ConfigPesquisaServicos();
    pesquisa.config.mostraFiltros = true;
    pesquisa.rotulos = kRotulosPesquisaServicos;
    pesquisa.ocultaFiltro1 = false;
    pesquisa.rotuloFiltro1 = QStringLiteral("Filtra por CPF/CNPJ");
    pesquisa.valorFiltro1 = Edt_Cnpj_Cpf->text().trimmed();
    edtServico->setText(AbrePesquisaConfiguravel(this, pesquisa).trimmed());
}

// One search for two pairs of fields. With false and type RODOVIARIA it looks in TARRODMOD by
// DESCRICAO_MODELO, starts from the group in edtSigTar and fills edtModTar. With true it looks in
// GENERALIDADE by DESCRICAO, starts from edtSigGen and fills edtModGen.
void TFRelNota_Despacho::PesquisaModelo(bool generalidade)
{
    const QString tabela = generalidade ? QStringLiteral("GENERALIDADE") : TabelaModeloTarifa(cbbTpTarifa->currentText());
    // Reached on the tariff side alone: GENERALIDADE is a fixed name, while the tariff table
    // depends on the type chosen in the combo.
    if (tabela.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe o tipo de tarifa!"), MB_ICONWARNING);
        return;
    }
    const QString descricao = generalidade ? QStringLiteral("DESCRICAO") : QStringLiteral("DESCRICAO_MODELO");
    const QString grupo = (generalidade ? edtSigGen : edtSigTar)->text().trimmed();
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = generalidade ? QStringLiteral("Pesquisa de Modelo de Generalidade") : QStringLiteral("Pesquisa de Modelo de Tarifa");
    pesquisa.config.tabela = tabela;
    pesquisa.config.colunas = QStringLiteral("SEQUENCIA, ") + descricao;
    pesquisa.config.campos = QStringLiteral("SEQUENCIA,") + descricao;
    pesquisa.config.campoChave = QStringLiteral("SEQUENCIA");
    pesquisa.config.ordem = descricao;
    pesquisa.config.retornos[0] = QStringLiteral("SEQUENCIA");
    pesquisa.config.camposFiltro[0] = QStringLiteral("SIG_GRUPOCLIENTE");
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Inativa")};
    pesquisa.ocultaFiltro1 = false;
    pesquisa.rotuloFiltro1 = QStringLiteral("Filtra por Grupo Cliente");
    pesquisa.valorFiltro1 = grupo;
    pesquisa.config.filtroAtivas = QStringLiteral("DESATIVAR = 'N'");
    const QString escolhido = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    (generalidade ? edtModGen : edtModTar)->setText(escolhido);
}

void TFRelNota_Despacho::AdicionarClick()
{
    if (Edt_ND1->text().trimmed().isEmpty() || Edt_Grupo->text().trimmed().isEmpty())
        return;
    // The line is written by TextoLinhaListaND, and filtros later hands the same text to the
    // selection, so lines added by hand have to keep the form that function gives them.
    LstND->addItem(TextoLinhaListaND(Edt_Grupo->text().toInt(), Edt_ND1->text().toInt()));
    // The list holds NDs, so the filter is set to ND and then locked until ExcluirClick empties
    // the list.
    defineFiltro(FiltroNumeros::ND);
    RG_Nd_Fatura->setEnabled(false);
}

void TFRelNota_Despacho::ExcluirClick()
{
    // Deleting a QListWidgetItem also takes it out of its list. With no current item the pointer
    // is null and the delete does nothing.
    delete LstND->currentItem();
    if (LstND->count() == 0)
        RG_Nd_Fatura->setEnabled(true);
}

void TFRelNota_Despacho::bntLocClick()
{
    const QString arquivo = korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"), {},
                                                               QStringLiteral("Arquivos de Texto (*.txt)"));
    if (arquivo.isEmpty())
        return;
    // A file already read in this opening keeps the list as it is (it once came back empty).
    if (m_arquivosLidos.contains(arquivo))
        return;
    // Recorded before the read, so choosing the same path again returns above, whatever this read
    // gives.
    m_arquivosLidos << arquivo;
    LstND->clear();
    AmpulhetaLote ampulheta;
    QStringList linhas;
    // What the read put in linhas replaces the old list even when the read fails; the message then
    // follows.
    const bool lido = LeArquivoListaND(arquivo, linhas);
    LstND->addItems(linhas);
    if (!lido)
        MensagemSistema(this, QStringLiteral("Não foi possível importar o arquivo indicado!"), MB_ICONERROR);
}

void TFRelNota_Despacho::MostraTotal(int total)
{
    LblNd->setText(QString::number(total));
}

// Empties the client, the numbers and the progress. Group, period, ND list and extra options stay,
// ready for another batch over the same selection.
void TFRelNota_Despacho::LimpaAposExecucao()
{
    Edt_Cnpj_Cpf->clear();
    Ed_NomeCliente->clear();
    Edt_ND1->clear();
    Edt_ND2->clear();
    defineFiltro(FiltroNumeros::ND);
    LblNd->setText(QStringLiteral("0"));
    lblNdAtual->setText(QStringLiteral("0"));
    PrgBar->setValue(0);
}

void TFRelNota_Despacho::SolicitaMotivoLote()
{
    // The reason stays in the session's user table; every ND of the batch records it.
    setEnabled(false);
    // The screen is disabled around this question, so no second batch can be started from it while
    // the user answers.
    SolicitaMotivoAlteracao(1);
    setEnabled(true);
}

// Receives by value the options that the action implies and adds to them what the screen says, so
// the caller's copy does not change.
OpcoesRecalculoLote TFRelNota_Despacho::opcoesRecalculo(OpcoesRecalculoLote o) const
{
    o.servico = edtServico->text().trimmed();
    o.tipoTarifa = cbbTpTarifa->currentText();
    o.sigTarifa = edtSigTar->text().trimmed();
    o.modTarifa = edtModTar->text().trimmed();
    o.sigGeneralidade = edtSigGen->text().trimmed();
    o.modGeneralidade = edtModGen->text().trimmed();
    // A tick left on a disabled box does not count: it may remain from another action or document
    // type.
    o.forcaPreEmissao = ckForcCalcPre->isEnabled() && ckForcCalcPre->isChecked();
    o.forcaPesquisaServico = ckForcarPesqServico->isEnabled() && ckForcarPesqServico->isChecked();
    bool inteiro = false;
    // A text that is not a whole number, the empty one included, clears the field and leaves
    // ultimoDocumento as it came in.
    const int ultimo = edtUltimoDoc->text().trimmed().toInt(&inteiro);
    if (inteiro)
        o.ultimoDocumento = ultimo;
    else
        edtUltimoDoc->clear();
    // Sent just when the field is enabled and holds a real date. With "Recalcular e Imprimir" the
    // field is off, so a date still standing in it is not applied.
    if (edtVigencia->isEnabled() && DataDoEditLote(edtVigencia).isValid())
        o.vigencia = edtVigencia->text();
    return o;
}

void TFRelNota_Despacho::ImprimeNDLote(TNotaDespacho& nota)
{
    korv::db::Dataset& nd = *nota.Qry_NotaDespacho;
    // The ND screen's own print rule refuses here too; the refusal is the ND's error line.
    const QString recusa = nota.Conexao()
                               .queryValue(QStringLiteral("select ret_msg from dbo.stored_permite_imprimir_nd(:grp, :nd)"),
                                           {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger(),
                                            nd.fieldByName(QStringLiteral("NUMERO_ND")).asInteger()})
                               .toString()
                               .trimmed();
    if (!recusa.isEmpty())
        throw std::runtime_error(recusa.toStdString());
    // The print rule above is asked once per ND, and then each copy is a print call of its own:
    // with 3 copies CriaImpressaoND runs three times.
    for (int copia = 0; copia < edtNrCopias->value(); ++copia)
        CriaImpressaoND(this, nd, *nota.Qry_Cubagem, *nota.Qry_NotaFiscal, nota.SiglaModeloTarifa, QString(), false, true,
                        false, false);
    QApplication::processEvents();
}

bool TFRelNota_Despacho::ExecutaAcaoNDLote(LoteChavesND& lote)
{
    const SelecaoLote selecao = MontaSelecaoNDLote(filtros());
    // No options means that the action is neither a recalculation nor a print but one of the
    // spreadsheets.
    const std::optional<OpcoesRecalculoLote> acao = OpcoesDaAcaoLote(cbTpAcao->currentText());
    if (!acao) {
        // The spreadsheets: the batch's keys, then the report service; the run ends silently.
        PreparaTabelaPlanilha(lote, selecao);
        // PlanilhaDaAcao is dereferenced without a test, so an action unknown to OpcoesDaAcaoLote
        // has to be known there. A new action must be added to one of the two.
        SolicitaPlanilhaLote(lote, *PlanilhaDaAcao(cbTpAcao->currentText()));
        return false;
    }
    const OpcoesRecalculoLote opcoes = opcoesRecalculo(*acao);
    // Asked once, before the batch starts, and just for the actions that recalculate; a plain
    // print needs no reason.
    if (opcoes.acao == QStringLiteral("Recalcular") || opcoes.acao == QStringLiteral("Recalcular e Imprimir"))
        SolicitaMotivoLote();
    AcompanhamentoLote acompanha;
    // Called by the batch as it moves on. The bar takes a rounded percentage: document 3 of 8 is
    // 37.5, shown as 38. processEvents lets the window repaint, since the batch runs in the same
    // thread as the screen.
    acompanha.passo = [this](int atual, int total, const QString& documento) {
        MostraTotal(total);
        PrgBar->setValue(int(std::lround(atual * 100.0 / total)));
        lblNdAtual->setText(documento);
        QApplication::processEvents();
    };
    acompanha.imprime = [this](TNotaDespacho& nota) { ImprimeNDLote(nota); };
    // Errors come back as a list in the result, so they can be shown together after the batch
    // instead of one message at a time.
    const ResultadoLote resultado = RecalculaLoteND(lote, selecao, opcoes, acompanha);
    if (resultado.erros.isEmpty())
        return true;
    // With errors the run ends on their list, never on the success message.
    auto* lista = new TFmensagem(this);
    lista->setWindowTitle(QStringLiteral("Nota de Despacho"));
    lista->AdicionaLinha(QStringLiteral("Erros encontrados!"));
    for (const QString& erro : resultado.erros)
        lista->AdicionaLinha(erro);
    lista->show();
    // The false below makes ImprimirClick skip its own cleanup, so it is done here. The error list
    // is shown without waiting and stays open meanwhile.
    LimpaAposExecucao();
    return false;
}

// Gives 0 when the field holds no whole number, and clears it. The printing loops take 0 as "no
// starting point" because they test for ultimo > 0.
int TFRelNota_Despacho::UltimoDocumento()
{
    bool inteiro = false;
    const int ultimo = edtUltimoDoc->text().trimmed().toInt(&inteiro);
    if (!inteiro)
        edtUltimoDoc->clear();
    return inteiro ? ultimo : 0;
}

bool TFRelNota_Despacho::ExecutaAcaoFiscalLote(LoteChavesND& lote)
{
    const QString acao = cbTpAcao->currentText();
    const bool rodoviario = tipoDoc() == TipoDocLote::Rodoviario;
    // The CT-e modal codes: 01 is road and 02 is air.
    const QString modal = rodoviario ? QStringLiteral("01") : QStringLiteral("02");
    // This action works on no selection, so it runs before the filters are turned into a query and
    // is not stopped by empty ones.
    if (acao == QStringLiteral("Cancelar Lote de CT-e")) {
        lote.conexao().queryValue(QStringLiteral("select dbo.stored_cancelar_lote_geracao_cte()"));
        MensagemSistema(this, QStringLiteral("Lote invalidado!"), MB_ICONINFORMATION);
        return true;
    }
    const SelecaoLote selecao = MontaSelecaoFiscalLote(lote, filtros());
    korv::db::Dataset documentos;
    documentos.setConnection(&lote.conexao());
    documentos.setSql(selecao.registros);
    documentos.setParamValues(selecao.valores);
    documentos.open();
    MostraTotal(documentos.recordCount());
    // Told apart by its text and dealt with before the switch, which goes by position.
    if (acao == QStringLiteral("Consultar Protocolo")) {
        ConsultaProtocoloCTeLote(documentos);
        return true;
    }
    // From here the action is known by its position in the list of AcoesLote: 0 and 1 open the
    // conversion preview, 2 generates, 3 cancels and 4 unlinks. Reordering that list changes what
    // runs. Cancelling is the one case that can report false.
    switch (cbTpAcao->currentIndex()) {
    case 0:
    case 1:
        PreencheConversaoFiscalLote(selecao, documentos, rodoviario ? 0 : 1);
        return true;
    case 2:
        GeraCTeLote(documentos, modal);
        return true;
    case 3:
        return CancelaCTeLote(documentos, modal);
    case 4:
        DesvinculaCTeLote(documentos);
        return true;
    default:
        return true;
    }
}

// Builds one preview for the whole selection, marks the NDs that cannot be converted and opens it
// as a modal dialog. tipo is 0 for road and 1 for air, as ExecutaAcaoFiscalLote passes it.
void TFRelNota_Despacho::PreencheConversaoFiscalLote(const SelecaoLote& selecao, korv::db::Dataset& documentos, int tipo)
{
    auto* preview = new TFRelPreviewFiscal(this);
    preview->Copias = edtNrCopias->value();
    preview->ImprimeDANFEs = ckImprimirNFe->isChecked();
    preview->DefineLotePreviewFiscal(tipo, documentos);
    // Every ND's preview in one query.
    QStringList modais;
    std::vector<ItemPreviewFiscal> itens =
        MontaItensPreviewFiscal(*FDMDataBase->ADODatabase, tipo, selecao.registros, selecao.valores, UltimoDocumento(), modais);
    for (std::size_t i = 0; i < itens.size(); ++i) {
        ItemPreviewFiscal& item = itens[i];
        // An item that already failed flags the batch and keeps its own columns; the transport
        // mode is compared just for the others. modais runs parallel to itens, so position i is
        // the same ND in both.
        if (item.falhou) {
            preview->MarcaLoteComErros();
        } else if (!ModalidadeConfereDocFiscal(tipo, item.colunas.value(2), modais.value(qsizetype(i)))) {
            // The first three columns stay and the message becomes the fourth, replacing whatever
            // followed. The flags below record the item as failed, already converted and not
            // selected.
            item.colunas = item.colunas.mid(0, 3)
                           << QStringLiteral("Modalidade da operação inconsistente com o tipo de documento fiscal");
            item.falhou = true;
            item.jaConvertido = true;
            item.marcado = false;
        }
    }
    preview->AdicionaItens(itens);
    // ImprimirClick still holds the wait cursor at this point. It is lifted while the user works
    // in the dialog and set again afterwards, so that the destructor of AmpulhetaLote finds the
    // one it has to restore.
    QApplication::restoreOverrideCursor();
    korv::ui::DialogHost::exec(*preview);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Hands over the whole selection in one call, placed on its first row.
void TFRelNota_Despacho::GeraCTeLote(korv::db::Dataset& documentos, const QString& modal)
{
    // One generation job per ND, the modal of the document type.
    documentos.first();
    EnfileiraCTe(modal, documentos);
}

bool TFRelNota_Despacho::CancelaCTeLote(korv::db::Dataset& documentos, const QString& modal)
{
    const std::optional<QString> motivo =
        korv::ui::DialogHost::inputText(this, QStringLiteral("Cancelamento de CT-e"), QStringLiteral("Informe o motivo do cancelamento:"));
    // Closing the question without an answer counts as an invalid reason. The false leaves the
    // fields as they are, so the user can try again.
    if (!motivo || !MotivoCancelamentoCTeValido(*motivo)) {
        MensagemSistema(this, QStringLiteral("Justificativa inválida!"), MB_ICONERROR);
        return false;
    }
    // Two lists in step: position i of each makes up one ND. NDs 1-100 and 2-57 travel as "1,2"
    // and "100,57".
    QStringList grupos, nds;
    for (documentos.first(); !documentos.eof(); documentos.next()) {
        grupos << QString::number(documentos.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger());
        nds << QString::number(documentos.fieldByName(QStringLiteral("numero_nd")).asInteger());
    }
    // The keys travel as texts of the selection's whole numbers.
    FDMDataBase->ADODatabase->queryValue(
        QStringLiteral("select dbo.stored_pede_cancelamento_cte_lote(cast(string_to_array(:g, ',') as integer[]),"
                       " cast(string_to_array(:n, ',') as integer[]), :modal, :motivo)"),
        {grupos.join(QLatin1Char(',')), nds.join(QLatin1Char(',')), modal, *motivo});
    MensagemSistema(this, QStringLiteral("Por favor verifique o andamento do processamento através da Planilha de Docto Fiscal."),
                    MB_ICONINFORMATION);
    return true;
}

void TFRelNota_Despacho::DesvinculaCTeLote(korv::db::Dataset& documentos)
{
    SolicitaMotivoLote();
    for (documentos.first(); !documentos.eof(); documentos.next()) {
        // The try is inside the loop, so a refusal or a database error on one ND is shown and the
        // next one is still handled. A lost connection is thrown on, since the remaining NDs would
        // fail on it too.
        try {
            const QString recusa =
                (*FDMDataBase->ADODatabase)
                    .queryValue(QStringLiteral("select ret_msg from dbo.stored_libera_nd_cte_ext(:u, :g, :n)"),
                                {IdUsuarioLogado, documentos.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger(),
                                 documentos.fieldByName(QStringLiteral("numero_nd")).asInteger()})
                    .toString()
                    .trimmed();
            if (!recusa.isEmpty())
                MensagemSistema(this, recusa, MB_ICONINFORMATION);
        } catch (const korv::db::DbError& erro) {
            if (erro.isConnectionLost())
                throw;
            MensagemSistema(this, erro.userMessage(), MB_ICONERROR);
        }
    }
}

void TFRelNota_Despacho::ConsultaProtocoloCTeLote(korv::db::Dataset& documentos)
{
    korv::db::Connection& conexao = (*FDMDataBase->ADODatabase);
    const int total = documentos.recordCount();
    int posicao = 0;
    for (documentos.first(); !documentos.eof(); documentos.next()) {
        const int grupo = documentos.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger();
        const int nd = documentos.fieldByName(QStringLiteral("numero_nd")).asInteger();
        // Counted before the group is tested, so skipped NDs move the bar as well and the last row
        // brings it to 100.
        ++posicao;
        // Groups configured under SEM_PROTOCOLO_CTE are passed over; for the others the page is
        // asked for just when the authorization is still pending.
        if (!conexao.queryValue(QStringLiteral("select dbo.grupo_impressao_configurado('SEM_PROTOCOLO_CTE', :g)"), {grupo}).toBool()) {
            const QString autorizacao =
                conexao.queryValue(QStringLiteral("select cm_autorizacao from dbo.getcteinfbynd(:g, :n)"), {grupo, nd}).toString();
            if (ProtocoloCTePendente(autorizacao)) {
                // The page refreshes the protocol; its answer is not read and a failure is ignored.
                QString erro;
                PedeWeb(EnderecoProtocoloCTe(ServidorWebFabricante(), SessaoWebUsuario(), grupo, nd), &erro);
            }
        }
        PrgBar->setValue(int(std::lround(posicao * 100.0 / total)));
        lblNdAtual->setText(QStringLiteral("%1-%2").arg(grupo).arg(nd));
        QApplication::processEvents();
    }
}

void TFRelNota_Despacho::MostraPasso(int atual, int total, int grupo, int numero)
{
    // The guard avoids a division by zero when there is nothing to count.
    PrgBar->setValue(total > 0 ? int(std::lround(atual * 100.0 / total)) : 0);
    lblNdAtual->setText(QStringLiteral("%1-%2").arg(grupo).arg(numero));
    QApplication::processEvents();
}

// The box for splitting by NF counts when it is enabled, which cbTpAcaoExit allows for "Planilha
// de Frete" alone. The keys must already have been prepared under lote.nome(), as
// ExecutaAcaoNDLote does just before this call.
void TFRelNota_Despacho::SolicitaPlanilhaLote(LoteChavesND& lote, PlanilhaLote planilha)
{
    PedidoRelatorioWeb(LinhasPlanilhaLote(planilha, ckPorNF->isEnabled() && ckPorNF->isChecked(), lote.nome(),
                                          QDateTime::currentDateTime()));
}

// Prints through the invoice screen itself. The screen is created by class name and driven by
// method name, so a renamed method there still compiles here and shows up just as a call that does
// nothing. It has no parent, and the unique_ptr destroys it at the end.
void TFRelNota_Despacho::ImprimeFaturasLote()
{
    const int ultimo = UltimoDocumento();
    const QString classe = QStringLiteral("TFCadFatura");
    std::unique_ptr<QWidget> tela(korv::ui::FormRegistry::create(classe));
    if (!tela) {
        MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(classe), MB_ICONINFORMATION);
        return;
    }
    const SelecaoLote selecao = MontaSelecaoFaturaLote(filtros());
    korv::db::Dataset faturas(FDMDataBase->ADODatabase, selecao.registros);
    faturas.setParamValues(selecao.valores);
    faturas.open();
    const int total = faturas.recordCount();
    MostraTotal(total);
    int contador = 0;
    for (faturas.first(); !faturas.eof(); faturas.next()) {
        const int numero = faturas.fieldByName(QStringLiteral("numero_fat")).asInteger();
        const int grupo = faturas.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger();
        // The number given counts as already printed: with 100 in the field, invoices up to 100
        // are skipped and printing goes on from 101. Skipped ones do not raise contador.
        if (ultimo > 0 && numero <= ultimo)
            continue;
        MostraPasso(++contador, total, grupo, numero);
        // The invoice screen prints with its own checks and options (a cancelled one is refused there).
        QMetaObject::invokeMethod(tela.get(), "setChaveFatura", Q_ARG(int, numero), Q_ARG(int, grupo));
        // The order matters: the key is set first, then searched, and the print works on what the
        // search brought up.
        QMetaObject::invokeMethod(tela.get(), "PesquisarClick");
        QMetaObject::invokeMethod(tela.get(), "ImprimirClick");
    }
    tela->close();
}

void TFRelNota_Despacho::ImprimeNotasFiscaisLote()
{
    const int ultimo = UltimoDocumento();
    // Filled in before filtros() reads the field, so the selection gets group 1 instead of an
    // empty one.
    if (Edt_Grupo->text().trimmed().isEmpty())
        Edt_Grupo->setText(QStringLiteral("1"));
    const QString classe = QStringLiteral("TFrmNotaFiscal");
    std::unique_ptr<QWidget> tela(korv::ui::FormRegistry::create(classe));
    if (!tela) {
        MensagemSistema(this, korv::ui::FormRegistry::unavailableMessage(classe), MB_ICONINFORMATION);
        return;
    }
    // Unlike the invoice screen, this one is shown, and then minimized, before the batch uses it.
    tela->show();
    tela->setWindowState(Qt::WindowMinimized);
    const SelecaoLote selecao = MontaSelecaoNotaFiscalLote(filtros());
    korv::db::Dataset notas(FDMDataBase->ADODatabase, selecao.registros);
    notas.setParamValues(selecao.valores);
    notas.open();
    const int total = notas.recordCount();
    MostraTotal(total);
    int contador = 0;
    for (notas.first(); !notas.eof(); notas.next()) {
        const int numero = notas.fieldByName(QStringLiteral("num_nf")).asInteger();
        const int grupo = notas.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger();
        if (ultimo > 0 && numero <= ultimo)
            continue;
        MostraPasso(++contador, total, grupo, numero);
        // A note is opened by number, group and series together, since the same number can occur
        // in more than one series.
        QMetaObject::invokeMethod(tela.get(), "abreNotaFiscal", Q_ARG(int, numero), Q_ARG(int, grupo),
                                  Q_ARG(QString, notas.fieldByName(QStringLiteral("serie_nf")).asString()));
        QMetaObject::invokeMethod(tela.get(), "ImprimirNFClick");
    }
    tela->close();
}

void TFRelNota_Despacho::ImprimeDTRLote(LoteChavesND& lote)
{
    const QString arquivo = CaminhoPastaSistema(QStringLiteral("DTR.rpt"));
    // The report file is fetched once, before the selection is made; without it nothing is queried
    // or printed.
    if (!BaixaRelatorio(arquivo))
        return;
    FiltrosLote f = filtros();
    // The ND selection depends on the action in the filters, so the copy gets "Imprimir" whatever
    // the combo shows. The screen itself is not changed.
    f.acao = QStringLiteral("Imprimir");
    const SelecaoLote selecao = MontaSelecaoNDLote(f);
    korv::db::Dataset nds(&lote.conexao(), selecao.chaves);
    nds.setParamValues(selecao.valores);
    nds.open();
    const int total = nds.recordCount();
    MostraTotal(total);
    PrgBar->setValue(0);
    int posicao = 0;
    for (nds.first(); !nds.eof(); nds.next()) {
        const int grupo = nds.fieldByName(QStringLiteral("cod_grupoempresa")).asInteger();
        const int nd = nds.fieldByName(QStringLiteral("numero_nd")).asInteger();
        // A new report is made for each ND, so no parameter value is carried over from the
        // previous one.
        korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(arquivo));
        const QList<korv::report::Parametro>& parametros = relatorio.definicao().parametros;
        // The parameters are filled by position under the names the definition gives them: the
        // first gets the group and the second the ND, both as text. The test keeps the indexes
        // within the list.
        if (parametros.size() >= 2) {
            relatorio.defineParametro(parametros[0].nome, QString::number(grupo));
            relatorio.defineParametro(parametros[1].nome, QString::number(nd));
        }
        ExecutaCrystal(relatorio, SaidaRelatorio::Impressora);
        MostraPasso(++posicao, total, grupo, nd);
    }
}

// The import's steps are run by TImportacaoFreteND; the screen supplies, as hooks, what needs a
// window: the file choice, the reason and the messages. The hooks capture this, which holds
// because the importer is a local object and ends before the screen does.
bool TFRelNota_Despacho::ImportaPlanilhaFretes()
{
    GanchosImportacaoFrete g;
    g.escolheArquivo = [this] {
        return korv::ui::DialogHost::openFileName(this, QStringLiteral("Selecione o arquivo de importação"), {},
                                                  QStringLiteral("Arquivos do Excel (*.xls *.xlsx)"));
    };
    g.abreConexao = [this] { return ConexaoImportacao(); };
    g.encena = [this](korv::db::Connection& conexao, const QString& arquivo) {
        const QStringList titulos = TitulosPlanilhaFrete();
        return ImportaPlanilhaExcel(arquivo, titulos.join(QString()), QStringLiteral("auximpfatnd"), this, conexao,
                                    int(titulos.size()) - 1, QString(), TitulosSeguintesPlanilhaFrete().join(QString()));
    };
    g.solicitaMotivo = [this] { SolicitaMotivoLote(); };
    g.criticaFiscal = [](korv::db::Connection& conexao, const QList<std::pair<int, int>>& nds) {
        return CriticaFiscalLote(conexao, nds);
    };
    g.mensagem = [this](const QString& texto, bool erro) {
        MensagemSistema(this, texto, (erro ? MB_ICONERROR : MB_ICONINFORMATION) | MB_TOPMOST);
    };
    g.abreResumo = [](const QString& arquivo) { ExecutaArquivo(arquivo); };
    // The hooks are moved into the importer, so they all have to be set before this line.
    TImportacaoFreteND importacao(*FDMDataBase->ADODatabase, std::move(g),
                                  CaminhoPastaSistema(QStringLiteral("ResumoImportacao.txt")));
    const TImportacaoFreteND::Fim fim = importacao.ImportaPlanilhaFretes();
    // Just an applied import counts as done. An error also takes the bar back to 0, and the other
    // endings leave the screen as it is.
    if (fim == TImportacaoFreteND::Fim::Erro)
        PrgBar->setValue(0);
    return fim == TImportacaoFreteND::Fim::Aplicada;
}

void TFRelNota_Despacho::ImprimirClick()
{
    // Declared first, so the wait cursor is restored on each way out of this method, the early
    // returns included.
    AmpulhetaLote ampulheta;
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    if (filtro() == FiltroNumeros::CC) {
        bool ok = false;
        // An empty id is read as 0. A text that is not a number throws on purpose, so that it ends
        // in the same message as a failure while loading the batch.
        const int id = (Edt_ND1->text().trimmed().isEmpty() ? QStringLiteral("0") : Edt_ND1->text().trimmed()).toInt(&ok);
        try {
            if (!ok)
                throw std::invalid_argument("id");
            const QStringList linhas = CarregaLoteFaturasCC(conexao, id, Edt_ND2->text());
            // The old lines go as soon as the load returns, even with an empty result. Lines that
            // are found turn the batch into an ordinary ND list, hence the filter is set to ND.
            LstND->clear();
            if (linhas.isEmpty()) {
                MensagemSistema(this, QStringLiteral("Lote de Faturas por Centro de Custo não encontrado!"), MB_ICONERROR);
            } else {
                LstND->addItems(linhas);
                defineFiltro(FiltroNumeros::ND);
            }
        } catch (const std::exception&) {
            MensagemSistema(this, QStringLiteral("Informe Id.Faturas CC!"), MB_ICONERROR);
        }
    }
    // One key batch per click, created even for the document types that do not use it. Its name is
    // kept in m_lote.
    LoteChavesND lote(conexao);
    m_lote = lote.nome();
    bool concluida = false;
    try {
        switch (tipoDoc()) {
        case TipoDocLote::NotaDespacho:
            concluida = ExecutaAcaoNDLote(lote);
            break;
        case TipoDocLote::Rodoviario:
        case TipoDocLote::Aereo:
            concluida = ExecutaAcaoFiscalLote(lote);
            break;
        case TipoDocLote::Fatura:
            ImprimeFaturasLote();
            concluida = true;
            break;
        case TipoDocLote::NotaFiscal:
            ImprimeNotasFiscaisLote();
            concluida = true;
            break;
        case TipoDocLote::DTR:
            ImprimeDTRLote(lote);
            concluida = true;
            break;
        case TipoDocLote::Importacao:
            concluida = ImportaPlanilhaFretes();
            break;
        }
    } catch (const RecusaLote& recusa) {
        // A refusal brings its own text and icon, and the fields stay as typed for a correction.
        // Exceptions of other types are not caught here and go on to the caller.
        MensagemSistema(this, recusa.texto, recusa.icone_informacao ? MB_ICONINFORMATION : MB_ICONWARNING);
        return;
    }
    // False means that the batch was not completed or has already ended in its own way, as the
    // spreadsheets and the error list do.
    if (!concluida)
        return;
    LimpaAposExecucao();
    // The import speaks through its own message hook, so the general success message would be a
    // second one.
    if (tipoDoc() != TipoDocLote::Importacao)
        MensagemSistema(this, QStringLiteral("Operação efetuada com sucesso."), MB_ICONINFORMATION);
    Edt_Cnpj_Cpf->setFocus();
}
