#include "app/UInicio.h"

#include <QEvent>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UTempoInicio.h"
#include "app/AppInfo.h"
#include "app/UConexao.h"
#include "app/UMenuOperacional.h"
#include "app/USenha.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FontesSistema.h"
#include "platform/ui/Screen.h"

namespace {

// Test and batch runs (KORVELTA_AUTOQUIT) leave as soon as an event loop runs: the login
// closes as soon as it is shown, and the program ends as nobody logged in.
class SaidaAutomatica : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Any other window that asks for an answer (a connection failure's message) is
        // dismissed the same way, or the run would wait for it forever.
        auto* dialogo = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialogo && dialogo->isWindow()) {
            if (dialogo->objectName() == QLatin1String("FSenha"))
                MarcaTempoInicio("login mostrado");
            QPointer<QDialog> janela = dialogo;
            QTimer::singleShot(0, janela, [janela] { janela->reject(); });
        }
        return false;
    }
};

void preparaLocale()
{
    QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    brasil.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(brasil);
}

}  // namespace

int IniciaAplicativo(int argc, char** argv)
{
    // The embedded browser, loaded on first use from its module, shares the contexts of the
    // windows made before it; Qt needs to know before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TAplicacao application(argc, argv);
    QApplication::setApplicationName(korv::app::kProductName);
    MarcaTempoInicio("aplicação criada");
    preparaLocale();
    SaidaAutomatica saidaAutomatica;
    if (qEnvironmentVariableIsSet("KORVELTA_AUTOQUIT"))
        application.installEventFilter(&saidaAutomatica);

    UrlBaseWeb = UrlBaseWebPadrao();
    LimpaPastaSistema();
    korv::ui::DialogHost::setDefaultFolder(PastaSistema());
    LeParametrosLinhaComando(QApplication::arguments());
    korv::ui::setTopMostAllowed(!JanelasForaDoTopo());

    MarcaTempoInicio("parâmetros lidos");
    // The main form is built by the first login attempt (or the first error to show), not
    // before the login window: most of its cost is its menus and icons.
    QPointer<TFMenuOperacional> menu;
    auto criaMenu = [&menu]() -> TFMenuOperacional* {
        if (!menu) {
            menu = new TFMenuOperacional;
            menu->setAttribute(Qt::WA_DeleteOnClose, true);
            MarcaTempoInicio("menu construído");
        }
        return menu.data();
    };
    DefineTratadorExcecao(
        [criaMenu](QObject* sender, const QString& mensagem) { criaMenu()->Exception(sender, mensagem); });
    bool logged = false;
    try {
        // The data module comes before the splash, so that the connection opens (its thread
        // loads the client library first) while the splash says it does and the login window
        // is built.
        new TFDMDataBase(&application);
        TFSenha::AbreConexaoAntecipada();
        MarcaTempoInicio("módulo de dados criado");
        korv::ui::AguardaFontesSistema();
        MarcaTempoInicio("fontes lidas");
        auto* splash = new TFConexao;
        MarcaTempoInicio("abertura mostrada");
        splash->close();
        logged = TFSenha::Executa(criaMenu);
    } catch (const std::exception& error) {
        TrataExcecao(nullptr, error);
    }
    QApplication::setApplicationDisplayName(korv::app::kApplicationTitle);
    int exitCode = 0;
    // An out-of-date program has started its updater during the login and ends here.
    if (logged && menu && !menu->Encerrando())
        exitCode = TAplicacao::exec();
    // Mail handed to the direct sender goes out before the process ends.
    AguardaEnviosNaSaida();
    delete menu.data();
    DefineTratadorExcecao({});
    return exitCode;
}
