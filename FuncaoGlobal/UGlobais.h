#pragma once

// Process-wide state of the program: the start-up switches and the session of the logged user
// and company group, read by the screens of every area.

#include <QString>
#include <QStringList>
#include <atomic>

// --- Start-up switches: set once, before any form exists -------------------------------------
extern bool ModoDebug;             // "debugg"
extern bool ModoRedirect;          // "redirect"
extern bool ModoProxy;             // "proxy"
extern bool EmailDesativado;       // "desativaenvioemail" (also set by the company group)
extern bool RedirecionaTarifario;  // "redirecionatarifario"
extern bool ModoVSpace;            // "vspace"
// The command line as the program received it (the program's own path first).
extern QStringList ArgumentosLinhaComando;

// Reads the switch words of the command line (each argument lower-cased and compared whole) and
// keeps the arguments; unknown arguments are ignored.
void LeParametrosLinhaComando(const QStringList& arguments);
// Positional argument n (1 = the first after the program's path); empty when absent.
QString ArgumentoLinhaComando(int position);
// Argument 2 written exactly "Debugg": windows are not made top-most.
bool JanelasForaDoTopo();

// --- Background work --------------------------------------------------------------------------
// Running background stored-procedure threads; the main form waits for them before closing.
extern std::atomic<int> ProcessosParalelos;

// --- Session of the logged user and company group ----------------------------------------------
extern QString UsuarioLogado;
extern QString UsuarioLogadoCurto;
// What binds another database session to the logged user (the tariff connection, background
// work, a reconnect): issued by the database after the login, kept in memory only.
extern QString CredencialSessao;
extern QString CredencialWeb;  // the web credential of the login, in memory only, to open web sessions
extern int GrupoEmpresaLogado;
extern int IdUsuarioLogado;
extern QString SetorUsuario;
extern QString DepartamentoUsuario;
extern QString LiquidaRolEmThread;
extern QString ExibeValores;
extern QString EmailUsuarioLogado;
extern QString ServidorSqlUsuario;
extern QString PortaImpressao;
extern QString PortaImpressaoAlternativa;
extern QString UrlBaseWeb;
extern QString UrlBaseWebAlternativa;
extern QString PastaRelatoriosWeb;
extern QString UrlRelatorioGeral;
extern QString DirAtualizacao;
extern QString StatusGrupo;
extern QString SiglaGrupoConfiguracao;
extern int CodGrupoConfiguracao;
extern int GrupoMinuta;
extern QString NomeGrupoCadastro;
extern QString CnpjGrupoEmpresa;
extern QString NomeGrupoEmpresa;
extern QString SiglaGrupoEmpresa;
extern QString ImprimeRolMatricial;
extern QString ExpCentral;
extern QString EstadoGrupoEmpresa;
extern bool InformaNumeroND;
extern QString UrlRelatorios;
extern bool UsuarioAutenticado;

// --- Lookup result registers ------------------------------------------------------------------
// The answer of the last lookup dialog or picker that closed: the caller clears what it will
// test, opens the dialog modally, then reads them (an empty RetornoPesquisa1 means cancelled).
extern QString RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3, RetornoPesquisa4, RetornoPesquisa5;
extern QString RetornoPesquisa6, RetornoPesquisa7, RetornoPesquisa8, RetornoPesquisa9, RetornoPesquisa10;

// Whether ND prints show the values: [IMPRESSAO] "VALOR ND" at start, then the last print's choice.
extern bool ImprimeValorND;
// Register n (1 to 10), for code that fills them in a loop.
QString& RetornoPesquisa(int n);
// Clears registers first..last.
void LimpaRetornoPesquisa(int first, int last);
// A restriction a caller sets just before opening certain lookups and clears after they close
// (a filter expression, or a quoted client-group sigla).
extern QString CondicaoPesquisa;

// The web base address used until the login reads the company group's (a setting).
QString UrlBaseWebPadrao();
// Empties the session values of the user and company group (a change of operator); the
// switches stay as the command line set them.
void LimpaSessao();
