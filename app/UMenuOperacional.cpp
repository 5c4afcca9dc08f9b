#include "app/UMenuOperacional.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "app/AppInfo.h"

TFMenuOperacional* FMenuOperacional = nullptr;

namespace {

constexpr int kPaineis = 8;
const QString kPrefixoErro = QStringLiteral("  Descrição do último erro ocorrido: ");

}  // namespace

TFMenuOperacional::TFMenuOperacional(QWidget* parent) : QMainWindow(parent)
{
    FMenuOperacional = this;
    iniciaPrograma = [](const QString& programa) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(programa));
    };
    montaTela();
    mostraValoresIniciais();
    BloqueiaMenus();
}

void TFMenuOperacional::montaTela()
{
    setObjectName(QStringLiteral("FMenuOperacional"));
    setWindowTitle(QStringLiteral("Korvelta Cargas Aéreas"));
    resize(1024, 700);

    ToolBar1 = addToolBar(QStringLiteral("Ferramentas"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    BtnSair = new QToolButton(ToolBar1);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    BtnSair->setText(QStringLiteral("Sair"));
    BtnSair->setToolTip(QStringLiteral("Finaliza aplicativo"));
    BtnSair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ToolBar1->addWidget(BtnSair);
    connect(BtnSair, &QToolButton::clicked, this, &TFMenuOperacional::BtnSairClick);
    LblMensagem = new QLabel(ToolBar1);
    LblMensagem->setObjectName(QStringLiteral("LblMensagem"));
    LblMensagem->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    m_acaoLblMensagem = ToolBar1->addWidget(LblMensagem);
    m_acaoLblMensagem->setVisible(false);

    QMenu* manutencao = menuBar()->addMenu(QStringLiteral("&Manutenção"));
    manutencao->setObjectName(QStringLiteral("Manutencao1"));
    Atualizao1 = manutencao->addAction(QStringLiteral("Atualização"));
    Atualizao1->setObjectName(QStringLiteral("Atualizao1"));
    connect(Atualizao1, &QAction::triggered, this, &TFMenuOperacional::Atualizao1Click);
    AlterarSenha1 = manutencao->addAction(QStringLiteral("Alterar Senha"));
    AlterarSenha1->setObjectName(QStringLiteral("AlterarSenha1"));

    ImgLogo = new QLabel(this);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setAlignment(Qt::AlignCenter);
    ImgLogo->setText(QStringLiteral("<span style='font-size:36pt; color:#2f5f9f;'>Korvelta</span>"));
    ImgLogo->setVisible(false);
    setCentralWidget(ImgLogo);

    for (int index = 0; index < kPaineis; ++index) {
        auto* panel = new QLabel(statusBar());
        panel->setObjectName(QStringLiteral("Painel%1").arg(index));
        statusBar()->addWidget(panel);
        m_paineis.push_back(panel);
    }
}

void TFMenuOperacional::mostraValoresIniciais()
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    setPainel(0, brasil.toString(QDate::currentDate(), QLocale::LongFormat));
    setPainel(4, UsuarioWindows());
    setPainel(6, QSysInfo::machineHostName().toUpper());
}

void TFMenuOperacional::setPainel(int painel, const QString& texto)
{
    if (painel >= 0 && painel < kPaineis)
        m_paineis[std::size_t(painel)]->setText(texto);
}

QString TFMenuOperacional::painel(int painel) const
{
    return painel >= 0 && painel < kPaineis ? m_paineis[std::size_t(painel)]->text() : QString();
}

bool TFMenuOperacional::MensagemErroVisivel() const
{
    return m_acaoLblMensagem->isVisible();
}

void TFMenuOperacional::BloqueiaMenus()
{
    for (QAction* action : menuBar()->actions()) {
        if (QMenu* menu = action->menu()) {
            for (QAction* item : menu->actions())
                item->setEnabled(false);
        }
    }
}

void TFMenuOperacional::AplicaAcessoMenus()
{
    // The menu of the system and its rights come with the menu tree; the items of this form are
    // enabled by the login.
}

void TFMenuOperacional::Exception(QObject* sender, const QString& mensagem)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    setCursor(Qt::ArrowCursor);

    QString texto = mensagem;
    try {
        QueryPtr query = ExecutaSql(QStringLiteral("select * from dbo.getconfigmensagem(:msg)"), {mensagem});
        if (!query->eof())
            texto = query->field(0).asString();
    } catch (const std::exception&) {
        // Without the database there is no friendly text: the error's own text is shown.
    }
    LblMensagem->setText(kPrefixoErro + texto + QStringLiteral(" [ ") +
                         QDateTime::currentDateTime().toString(QStringLiteral("dd/MM hh:mm")) +
                         QStringLiteral(" ]"));
    MostraErro(texto);
    m_acaoLblMensagem->setVisible(true);

    auto* widget = qobject_cast<QWidget*>(sender);
    if (widget && widget->focusPolicy() != Qt::NoFocus && widget->isVisible() && widget->isEnabled())
        widget->setFocus();
    QApplication::processEvents();
}

void TFMenuOperacional::MostraErro(const QString& texto)
{
    MensagemTitulo(this, texto, QStringLiteral("Korvelta Cargas"), MB_ICONINFORMATION | MB_TOPMOST);
}

void TFMenuOperacional::BtnSairClick()
{
    if (!m_saidaConfirmada) {
        if (MensagemTitulo(this, QStringLiteral("Tem certeza que deseja sair?"), QStringLiteral("ATENÇÃO"),
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_saidaConfirmada = true;
    }
    close();
}

bool TFMenuOperacional::podeFechar()
{
    if (ProcessosParalelos.load() != 0) {
        MensagemSistema(this, QStringLiteral("Por favor aguarde Término de Processo em Paralelo..."),
                        MB_ICONINFORMATION);
        return false;
    }
    return m_saidaConfirmada;
}

void TFMenuOperacional::closeEvent(QCloseEvent* event)
{
    if (podeFechar()) {
        event->accept();
        QApplication::quit();
    } else {
        event->ignore();
    }
}

void TFMenuOperacional::Atualizao1Click()
{
    iniciaPrograma(CaminhoPastaSistema(QStringLiteral("Atualizador")));
    m_saidaConfirmada = true;
    QApplication::quit();
}
