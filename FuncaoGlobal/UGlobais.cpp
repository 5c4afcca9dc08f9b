/*
 * Holds the state shared by the whole program: command line switches, data of the logged-in user
 * and company group, and the numbered registers for search results. LeParametrosLinhaComando must
 * run before the argument queries, which until then see an empty list. LimpaSessao resets session
 * values but leaves the switches, arguments and search registers as they are.
 */
#include "FuncaoGlobal/UGlobais.h"

bool ModoDebug = false;
bool ModoRedirect = false;
bool ModoProxy = false;
bool EmailDesativado = false;
bool RedirecionaTarifario = false;
bool ModoVSpace = false;
QStringList ArgumentosLinhaComando;

// Atomic, so several threads can change the count without a lock; the plain variables around it
// give no such guarantee.
std::atomic<int> ProcessosParalelos{0};

QString UsuarioLogado;
QString UsuarioLogadoCurto;
QString CredencialSessao;
QString CredencialWeb;
int GrupoEmpresaLogado = 0;
int IdUsuarioLogado = 0;
QString SetorUsuario;
QString DepartamentoUsuario;
QString LiquidaRolEmThread;
QString ExibeValores;
QString EmailUsuarioLogado;
QString ServidorSqlUsuario;
QString PortaImpressao;
QString PortaImpressaoAlternativa;
QString UrlBaseWeb;
QString UrlBaseWebAlternativa;
QString PastaRelatoriosWeb;
QString UrlRelatorioGeral;
QString DirAtualizacao;
QString StatusGrupo;
QString SiglaGrupoConfiguracao;
int CodGrupoConfiguracao = 0;
int GrupoMinuta = 0;
QString NomeGrupoCadastro;
QString CnpjGrupoEmpresa;
QString NomeGrupoEmpresa;
QString SiglaGrupoEmpresa;
QString ImprimeRolMatricial;
QString ExpCentral;
QString EstadoGrupoEmpresa;
bool InformaNumeroND = false;
QString UrlRelatorios;
bool UsuarioAutenticado = false;

// RetornoPesquisa(int) reaches these by number. A further register must also be added to its
// table, and the limit of 10 raised there and in LimpaRetornoPesquisa.
QString RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3, RetornoPesquisa4, RetornoPesquisa5;
QString RetornoPesquisa6, RetornoPesquisa7, RetornoPesquisa8, RetornoPesquisa9, RetornoPesquisa10;
bool ImprimeValorND = true;
QString CondicaoPesquisa;

// Returns a reference, so callers can both read and assign the register. Numbers start at 1.
QString& RetornoPesquisa(int n)
{
    static QString* const registers[] = {
        &RetornoPesquisa1, &RetornoPesquisa2, &RetornoPesquisa3, &RetornoPesquisa4, &RetornoPesquisa5,
        &RetornoPesquisa6, &RetornoPesquisa7, &RetornoPesquisa8, &RetornoPesquisa9, &RetornoPesquisa10};
    Q_ASSERT(n >= 1 && n <= 10);
    // Where assertions are compiled out, a number outside the range is clamped instead of reading
    // past the table: 0 gives the first register and 12 the tenth.
    return *registers[qBound(1, n, 10) - 1];
}

void LimpaRetornoPesquisa(int first, int last)
{
    // The range is cut to the existing registers, so 0 to 99 clears all ten, while 5 to 3 clears
    // none.
    for (int n = qMax(first, 1); n <= qMin(last, 10); ++n)
        RetornoPesquisa(n).clear();
}

void LeParametrosLinhaComando(const QStringList& arguments)
{
    ArgumentosLinhaComando = arguments;
    // Every switch starts off again, so a second call reflects only its own arguments and not
    // those of an earlier one.
    ModoDebug = ModoRedirect = ModoProxy = EmailDesativado = RedirecionaTarifario = ModoVSpace = false;
    // Words are written in lower case here because the arguments are lowered before the
    // comparison; an entry with a capital letter would never match.
    const struct {
        const char* word;
        bool* flag;
    } switches[] = {
        {"debugg", &ModoDebug},
        {"redirect", &ModoRedirect},
        {"proxy", &ModoProxy},
        {"desativaenvioemail", &EmailDesativado},
        {"redirecionatarifario", &RedirecionaTarifario},
        {"vspace", &ModoVSpace},
    };
    // Starts at 1 because position 0 conventionally holds the program name. The order of the
    // switches is free and unknown words are ignored.
    for (int position = 1; position < arguments.size(); ++position) {
        const QString word = arguments[position].toLower();
        for (const auto& entry : switches) {
            // The whole word must match: "PROXY" turns its switch on, but "proxy=1" does not.
            if (word == QLatin1String(entry.word))
                *entry.flag = true;
        }
    }
}

// A position outside the list, negative ones included, gives an empty text, so callers need not
// check the number of arguments.
QString ArgumentoLinhaComando(int position)
{
    return position >= 0 && position < ArgumentosLinhaComando.size() ? ArgumentosLinhaComando[position]
                                                                     : QString();
}

bool JanelasForaDoTopo()
{
    // Unlike the switches, this depends on position and letter case: "Debugg" must be the second
    // argument after the program name. "debugg" there sets ModoDebug but gives false here.
    return ArgumentoLinhaComando(2) == QLatin1String("Debugg");
}

QString UrlBaseWebPadrao()
{
    const QString fromEnvironment = qEnvironmentVariable("KORVELTA_WEB_SERVER");
    // A variable that is set but empty counts as absent and also gives the local default.
    return fromEnvironment.isEmpty() ? QStringLiteral("http://localhost:8080/") : fromEnvironment;
}

void LimpaSessao()
{
    UsuarioLogado.clear();
    UsuarioLogadoCurto.clear();
    CredencialSessao.clear();
    CredencialWeb.clear();
    GrupoEmpresaLogado = IdUsuarioLogado = CodGrupoConfiguracao = GrupoMinuta = 0;
    // Clearing goes through pointers so that the globals themselves are emptied, not copies. A new
    // text value belonging to the session has to be added to this list, or it survives into the
    // next login.
    for (QString* value : {&SetorUsuario,
                           &DepartamentoUsuario,
                           &LiquidaRolEmThread,
                           &ExibeValores,
                           &EmailUsuarioLogado,
                           &ServidorSqlUsuario,
                           &PortaImpressaoAlternativa,
                           &UrlBaseWebAlternativa,
                           &PastaRelatoriosWeb,
                           &UrlRelatorioGeral,
                           &DirAtualizacao,
                           &StatusGrupo,
                           &SiglaGrupoConfiguracao,
                           &NomeGrupoCadastro,
                           &CnpjGrupoEmpresa,
                           &NomeGrupoEmpresa,
                           &SiglaGrupoEmpresa,
                           &ImprimeRolMatricial,
                           &ExpCentral,
                           &EstadoGrupoEmpresa,
                           &UrlRelatorios})
        value->clear();
    InformaNumeroND = false;
}
