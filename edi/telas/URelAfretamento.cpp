/*
 * Connects a small period form to TDeclaracaoSeguro, which does the work and knows nothing of
 * widgets. The constructor builds the controls, then hands that object three callbacks for
 * messages, yes-or-no questions and status text, so whatever it has to say appears on this window.
 * ImprimirClick reads the controls at each click and calls either Prepara or Gera. The result of
 * the latest Gera is kept for callers of UltimoResultado.
 */
#include "edi/telas/URelAfretamento.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "edi/UDeclaracaoSeguro.h"

// The result object exists from the start, so UltimoResultado can dereference it even before the
// first run.
TFRelAfretamento::TFRelAfretamento(QWidget* parent)
    : korv::ui::DialogForm(parent), m_ultimo(std::make_unique<TResultadoSeguro>())
{
    // The controls must exist first: the connections below use the buttons, and the status
    // callback writes to the bar.
    montaTela();
    TTelaSeguro tela;
    tela.mensagem = [this](const QString& texto, const QString& titulo, int icone) {
        MensagemTitulo(this, texto, titulo, icone);
    };
    tela.pergunta = [this](const QString& texto, const QString& titulo) {
        return MensagemTitulo(this, texto, titulo, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    tela.status = [this](const QString& texto) { StatusBar->showMessage(texto); };
    // The last argument is this window's address in hexadecimal (address 255 would give "ff"). Two
    // windows open at once have different addresses, so their texts differ too.
    m_declaracao = std::make_unique<TDeclaracaoSeguro>(
        *FDMDataBase->ADODatabase, tela, QString::number(reinterpret_cast<quintptr>(this), 16));
    connect(Imprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    connect(Sair, &QPushButton::clicked, this, &QDialog::close);
}

// Defined here because the header only forward-declares the two types held by unique_ptr, and
// deleting them needs the full definitions.
TFRelAfretamento::~TFRelAfretamento() = default;

void TFRelAfretamento::montaTela()
{
    setObjectName(QStringLiteral("FRelAfretamento"));
    setWindowTitle(QStringLiteral("Afretamento"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    auto* principal = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    const QDate hoje = QDate::currentDate();
    // The period opens on the last 30 days: on 31 March it starts at 1 March.
    Data_Inicial = new QDateEdit(hoje.addDays(-30), this);
    Data_Inicial->setObjectName(QStringLiteral("Data_Inicial"));
    Data_Final = new QDateEdit(hoje, this);
    Data_Final->setObjectName(QStringLiteral("Data_Final"));
    for (QDateEdit* data : {Data_Inicial, Data_Final}) {
        data->setCalendarPopup(true);
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    campos->addRow(QStringLiteral("Data Inicial"), Data_Inicial);
    campos->addRow(QStringLiteral("Data Final"), Data_Final);
    CB_GerarArquivo = new QCheckBox(QStringLiteral("Gerar Arquivo"), this);
    CB_GerarArquivo->setObjectName(QStringLiteral("CB_GerarArquivo"));
    CB_GerarArquivo->setChecked(true);
    campos->addRow(QString(), CB_GerarArquivo);
    // The limit stays free text and goes to Gera exactly as typed; no number is parsed in this
    // form.
    Edt_Limite = new QLineEdit(QStringLiteral("9000000"), this);
    Edt_Limite->setObjectName(QStringLiteral("Edt_Limite"));
    campos->addRow(QStringLiteral("Limite"), Edt_Limite);
    principal->addLayout(campos);

    auto* barra = new QHBoxLayout;
    Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Imprimir->setObjectName(QStringLiteral("Imprimir"));
    Sair = new QPushButton(QStringLiteral("&Sair"), this);
    Sair->setObjectName(QStringLiteral("Sair"));
    for (QPushButton* botao : {Imprimir, Sair}) {
        botao->setAutoDefault(false);
        barra->addWidget(botao);
    }
    barra->addStretch();
    principal->addLayout(barra);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    principal->addWidget(StatusBar);
    resize(360, 200);
}

// A window gets a show event each time it is shown again, so m_avisou keeps the reminder to the
// first one.
void TFRelAfretamento::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    if (m_avisou)
        return;
    m_avisou = true;
    // The zero timer lets the show event finish before the message opens. With this as context,
    // the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] {
        MensagemSistema(this, QStringLiteral("Antes de enviar o arquivo, verifique se você está logado à Internet."),
                        MB_ICONINFORMATION);
    });
}

void TFRelAfretamento::ImprimirClick()
{
    CursorEspera espera;
    // The ticked branch returns before Gera, so preparing a period leaves the previously stored
    // result as it was.
    if (CB_GerarArquivo->isChecked()) {
        const auto [aereas, rodoviarias] = m_declaracao->Prepara(Data_Inicial->date(), Data_Final->date());
        StatusBar->showMessage(QStringLiteral("Período preparado: %1 NF(s) aéreas e %2 rodoviárias.")
                                   .arg(aereas)
                                   .arg(rodoviarias));
        return;
    }
    *m_ultimo = m_declaracao->Gera(Edt_Limite->text(), PastaSistema());
}
