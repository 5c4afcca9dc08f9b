/*
 * Gathers waybills into a list and prints the cargo list from it. Lista holds the data and
 * List_AWB merely shows it: searching and deleting change Lista first, and mostraLista then
 * redraws the widget and locks or frees the carrier. Printing takes what Lista holds plus the
 * filters as they stand at that moment, then empties the list for the next one.
 */
#include "airwaybills/tela/URelRelacao_Carga.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/ui/Look.h"

namespace {

// "C", "I" and "SP" are kept padded to three characters, as the list has always shown them.
const char* const kSiglasFixas[] = {
    "AAX", "ABI", "ACA", "ACR", "ADA", "AFL", "AGC", "AGD", "AJU", "ALG", "ALM", "AME", "ANG", "APU", "AQA", "ARA",
    "ARG", "ARQ", "ARR", "ARS", "ARU", "ASS", "ATM", "AUX", "AVA", "BAC", "BAR", "BAU", "BAZ", "BBC", "BBN", "BCR",
    "BDP", "BEL", "BHZ", "BNT", "BNU", "BOI", "BPG", "BPL", "BPS", "BRA", "BRI", "BSB", "BVB", "BVH", "BVS", "BVT",
    "C  ", "CAB", "CAC", "CAE", "CAF", "CAM", "CAW", "CBS", "CCH", "CCI", "CCM", "CDJ", "CDO", "CFR", "CGB", "CGH",
    "CGR", "CIZ", "CKS", "CMA", "CMG", "CMP", "COL", "CON", "COT", "CP1", "CP2", "CPN", "CPQ", "CPS", "CPV", "CRI",
    "CRR", "CRS", "CRT", "CRU", "CSL", "CTN", "CTV", "CUV", "CWB", "CXJ", "CXM", "CZS", "DDC", "DIA", "DIQ", "DIT",
    "DIV", "DOU", "ERM", "ERN", "EUN", "FBE", "FBO", "FEN", "FER", "FEX", "FGA", "FLN", "FOR", "FRC", "FRM", "FST",
    "FTL", "GEL", "GJM", "GNH", "GNM", "GON", "GPB", "GRP", "GRT", "GRU", "GRV", "GUA", "GUR", "GUZ", "GVR", "GYN",
    "HIA", "HOR", "I  ", "IBA", "IBO", "ICA", "IDU", "IGA", "IGT", "IGU", "IJU", "IMP", "IND", "IOS", "IPC", "IPN",
    "IRP", "ITA", "ITB", "ITC", "ITJ", "ITN", "ITP", "JAC", "JAE", "JAG", "JAN", "JAR", "JCB", "JDF", "JDO", "JOI",
    "JPA", "JPR", "JUA", "JUI", "JUN", "LAJ", "LBR", "LCO", "LDB", "LEC", "LGN", "LUZ", "LVB", "MAB", "MAC", "MAJ",
    "MAO", "MBZ", "MCP", "MCZ", "MEA", "MEQ", "MEU", "MGF", "MII", "MIR", "MNC", "MNX", "MOC", "MOG", "MPU", "MQH",
    "MRI", "MRT", "MSR", "NAT", "NIT", "NOO", "NOS", "NOV", "NQL", "NRP", "NUP", "NUQ", "NVG", "NVT", "OAL", "OPS",
    "OSC", "OUB", "OUN", "OUR", "OUS", "PAB", "PAJ", "PAV", "PBE", "PCO", "PCS", "PDU", "PES", "PET", "PFB", "PFD",
    "PGZ", "PHA", "PHB", "PIB", "PIN", "PLA", "PMG", "PMI", "PMT", "PMW", "PNB", "PNZ", "POA", "PON", "POR", "POV",
    "PPB", "PPG", "PPP", "PPY", "PRG", "PTN", "PTO", "PVH", "QMS", "QXD", "RAO", "RBB", "RBR", "RDC", "REC", "REG",
    "RES", "RGT", "RIA", "RIG", "RIO", "ROI", "ROO", "RPE", "RRP", "RSA", "SAD", "SAO", "SAP", "SAQ", "SBC", "SBF",
    "SBL", "SCA", "SCM", "SD1", "SD2", "SDU", "SEL", "SER", "SFD", "SGA", "SGO", "SJ1", "SJ2", "SJB", "SJK", "SJL",
    "SJP", "SKM", "SLZ", "SMT", "SOD", "SP ", "SP1", "SP2", "SPE", "SPO", "SRA", "SRS", "SSA", "SST", "SSZ", "STA",
    "STD", "STL", "STM", "STZ", "SXO", "SXX", "SZ1", "SZ2", "TAQ", "TBT", "TEL", "TER", "TFF", "TFI", "TGQ", "THE",
    "TMT", "TOW", "TRD", "TRE", "TTO", "TUB", "TUP", "TUR", "TUZ", "UBA", "UDI", "UMU", "UNA", "UNI", "URG", "VAG",
    "VCA", "VDC", "VIA", "VIN", "VIX", "VLG", "VLP", "VOL", "VXD", "VZG", "XAP", "ZEI",
    };

}  // namespace

// The list is built on the first call and kept for the life of the program, so both combos, and
// each new screen, share one copy and the returned reference stays valid.
const QStringList& TFRelRelacao_Carga::SiglasFixas()
{
    static const QStringList siglas = [] {
        QStringList todas;
        for (const char* sigla : kSiglasFixas)
            todas << QString::fromLatin1(sigla);
        return todas;
    }();
    return siglas;
}

TFRelRelacao_Carga::TFRelRelacao_Carga(QWidget* parent)
    : TTelaRelatorioAWB(parent, QStringLiteral("FRelRelacao_Carga"), QStringLiteral("Relação de Cargas - (TG-30)"))
{
    Edt_Transportadora = criaCodigo(TipoCodigo::Transportadora, QStringLiteral("Edt_Transportadora"),
                                    QStringLiteral("SB_PesqTransp"), QStringLiteral("Transportadora"), 3, true);
    Edt_AWB = criaTexto(QStringLiteral("Edt_AWB"), QStringLiteral("AWB"));
    // Enter in the number field does the same as the Localizar button. The button is created
    // further down, which is fine because the lambda runs on a key press, after the constructor.
    connect(Edt_AWB, &QLineEdit::returnPressed, this, [this] { ExecutarBtnClick(); });

    auto* opcoes = new QGroupBox(QStringLiteral("Opções"), this);
    opcoes->setObjectName(QStringLiteral("GB_Opcoes"));
    auto* linhaOpcoes = new QHBoxLayout(opcoes);
    ckNaoRetirado = new QCheckBox(QStringLiteral("Não Retirados"), opcoes);
    ckNaoRetirado->setObjectName(QStringLiteral("ckNaoRetirado"));
    ckSemConfirmacao = new QCheckBox(QStringLiteral("Sem confirmação de Vôo"), opcoes);
    ckSemConfirmacao->setObjectName(QStringLiteral("ckSemConfirmacao"));
    linhaOpcoes->addWidget(ckNaoRetirado);
    linhaOpcoes->addWidget(ckSemConfirmacao);
    adiciona({}, opcoes);

    auto* periodo = new QGroupBox(QStringLiteral("Obs. : Obrigatório o preenchimento do período, se o campo AWB não for utilizado."), this);
    periodo->setObjectName(QStringLiteral("GB_Periodo"));
    auto* grade = new QGridLayout(periodo);
    // Makes a masked date field with its label above it, in the given column. The mask's 0 allows
    // a digit without requiring one, so half-filled or impossible dates can be typed; the check on
    // leaving the field catches them.
    const auto data = [this, periodo, grade](const QString& nome, const QString& rotulo, int coluna) {
        auto* edit = new QLineEdit(periodo);
        edit->setObjectName(nome);
        edit->setInputMask(QStringLiteral("00/00/0000;_"));
        grade->addWidget(CriaRotulo(periodo, QStringLiteral("Lbl_") + nome, rotulo), 0, coluna);
        grade->addWidget(edit, 1, coluna);
        AoSair(edit, this, [this, edit] { confereData(edit); });
        return edit;
    };
    edt_dtInicial = data(QStringLiteral("edt_dtInicial"), QStringLiteral("Data Inicial"), 0);
    edt_dtFinal = data(QStringLiteral("edt_dtFinal"), QStringLiteral("Data Final"), 1);
    // Makes an airport list below the dates. "TODAS" goes in first and so is the entry selected at
    // the start; Filtro passes that word on as it stands, so the filter's code has to know it.
    const auto lista = [periodo, grade](const QString& nome, const QString& rotulo, int coluna) {
        auto* combo = new QComboBox(periodo);
        combo->setObjectName(nome);
        combo->addItem(QStringLiteral("TODAS"));
        combo->addItems(SiglasFixas());
        grade->addWidget(CriaRotulo(periodo, QStringLiteral("Lbl_") + nome, rotulo), 2, coluna);
        grade->addWidget(combo, 3, coluna);
        return combo;
    };
    cb_Origem = lista(QStringLiteral("cb_Origem"), QStringLiteral("Sig. Origem"), 0);
    cb_Destino = lista(QStringLiteral("cb_Destino"), QStringLiteral("Sig. Destino"), 1);
    ExecutarBtn = new QPushButton(QStringLiteral("Localizar"), periodo);
    ExecutarBtn->setObjectName(QStringLiteral("ExecutarBtn"));
    ExecutarBtn->setToolTip(QStringLiteral("Localiza Operação"));
    grade->addWidget(ExecutarBtn, 3, 2);
    adiciona({}, periodo);
    AoClicar(ExecutarBtn, this, [this] { ExecutarBtnClick(); });

    List_AWB = new QListWidget(this);
    List_AWB->setObjectName(QStringLiteral("List_AWB"));
    // Several waybills can be picked with Shift or Ctrl and removed in one go.
    List_AWB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List_AWB->setFlow(QListView::TopToBottom);
    List_AWB->setWrapping(true);
    List_AWB->setResizeMode(QListView::Adjust);
    // The list widget has no delete signal of its own for this; its key presses reach eventFilter
    // through here.
    List_AWB->installEventFilter(this);
    adiciona(QStringLiteral("Selecionados"), List_AWB);

    ckDecl = new QCheckBox(QStringLiteral("Exibir Vl.Declarado"), this);
    ckDecl->setObjectName(QStringLiteral("ckDecl"));
    m_layout->addWidget(ckDecl);
    criaBotoes();
}

// Turns Delete on the waybill list into a removal and returns true, so the widget does not handle
// the key as well. Other events go on to the base class.
bool TFRelRelacao_Carga::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == List_AWB && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Delete) {
        List_AWBDelete();
        return true;
    }
    return TTelaRelatorioAWB::eventFilter(objeto, evento);
}

// Lets a blank date pass, since the period is not needed when a waybill number is given. An
// untouched field reads "//", which is empty once the slashes are removed. Text such as 31/02/2024
// is no date, so it is refused, cleared and given the focus again.
void TFRelRelacao_Carga::confereData(QLineEdit* edit)
{
    const QString texto = edit->text();
    if (QString(texto).remove(QLatin1Char('/')).trimmed().isEmpty())
        return;
    if (QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")).isValid())
        return;
    MensagemTitulo(this, QStringLiteral("Digite uma data válida."), QStringLiteral("Atenção"), MB_OK | MB_ICONERROR);
    edit->clear();
    edit->setFocus();
}

// Takes a snapshot of the screen. A blank date does not parse and goes as an invalid QDate, and
// the airports go as shown, "TODAS" included.
FiltroRelacaoCarga TFRelRelacao_Carga::Filtro() const
{
    return {.transportadora = Edt_Transportadora->text().trimmed(),
            .inicio = QDate::fromString(edt_dtInicial->text(), QStringLiteral("dd/MM/yyyy")),
            .fim = QDate::fromString(edt_dtFinal->text(), QStringLiteral("dd/MM/yyyy")),
            .origem = cb_Origem->currentText(),
            .destino = cb_Destino->currentText(),
            .naoRetirados = ckNaoRetirado->isChecked(),
            .semVoo = ckSemConfirmacao->isChecked()};
}

// Redraws from scratch, so that row i of the widget is entry i of Lista.awbs(). List_AWBDelete
// relies on this when it passes row numbers to Lista; call this after each change to Lista.
void TFRelRelacao_Carga::mostraLista()
{
    List_AWB->clear();
    List_AWB->addItems(Lista.awbs());
    // The list never mixes carriers: the carrier stays locked while it holds a waybill.
    Edt_Transportadora->setEnabled(Lista.vazia());
}

// One click can do both searches: a number typed is checked and added first, and then, if the
// filter has a period, the period's waybills are added too. An unknown number gives a message but
// does not stop the period search.
void TFRelRelacao_Carga::ExecutarBtnClick()
{
    ExecutarBtn->setEnabled(false);
    korv::ui::BusyCursor ampulheta;
    // Runs on the way out even when a query throws, so the widget shows whatever Lista had
    // received by then and the button comes back.
    const auto pronto = qScopeGuard([this] {
        mostraLista();
        ExecutarBtn->setEnabled(true);
    });
    korv::db::Connection& conexao = *FDMDataBase->ADODatabase;
    const FiltroRelacaoCarga filtro = Filtro();
    const QString awb = Edt_AWB->text().trimmed();
    if (!awb.isEmpty()) {
        // The number is looked up together with the carrier on the screen, not by itself.
        if (AwbExiste(conexao, awb, filtro.transportadora))
            Lista.adiciona(awb);
        else
            MensagemSistema(this, QStringLiteral("AWB não Existe."), MB_OK | MB_ICONWARNING);
        // Emptied whether found or not, ready for the next number.
        Edt_AWB->clear();
        Edt_AWB->setFocus();
    }
    if (filtro.periodo())
        Lista.adicionaPeriodo(conexao, filtro);
}

void TFRelRelacao_Carga::List_AWBDelete()
{
    // Row numbers are collected before anything is removed, in rising order: with rows 1 and 3
    // selected, Lista receives 1 and 3 as they stand on the screen.
    QList<int> selecionados;
    for (int i = 0; i < List_AWB->count(); ++i)
        if (List_AWB->item(i)->isSelected())
            selecionados << i;
    if (selecionados.isEmpty())
        return;
    Lista.remove(selecionados);
    mostraLista();
}

void TFRelRelacao_Carga::ImprimirClick()
{
    // Stops before the guard exists, so nothing is cleared and the filters already filled in stay.
    if (Lista.vazia()) {
        MensagemSistema(this, QStringLiteral("Selecione no Mínimo um Awb para a Emissão do Relatório, ou preencha o período."),
                        MB_OK | MB_ICONWARNING);
        Edt_AWB->setFocus();
        return;
    }
    korv::ui::BusyCursor ampulheta;
    // Printed or not, the list starts again empty.
    const auto limpa = qScopeGuard([this] {
        // Lista has to be emptied before the redraw: mostraLista would otherwise show the old
        // waybills and keep the carrier locked.
        Lista.limpa();
        mostraLista();
    });
    // Filtro is read again here, so a filter changed after the search reaches the report with its
    // new value, though the waybills were gathered with the old one.
    ExecutaRelatorio(Lista.relatorio(Filtro(), ckDecl->isChecked(), UsuarioLogado));
}
