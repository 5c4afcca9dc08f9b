/*
 * Turns a document's type letter and key into an open screen. A fixed table gives each letter its
 * screen class and opening rules; the main function looks the letter up, applies those rules,
 * creates the screen through the form registry, loads the document and only then shows it. The two
 * group overloads reduce their arguments to that call: typed texts become integers, and the
 * integer group becomes its sigla.
 */
#include "FuncaoGlobal/UAbreDocumento.h"

#include <QWidget>
#include <array>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/ui/FormRegistry.h"

AbreDocumentoTela::~AbreDocumentoTela() = default;

namespace {

struct TipoDocumento {
    const char* letra;
    const char* classe;
    bool modal;
    bool numeroInteiro;  // the screen's open routine takes the number as an integer
    bool exigeFaturista;
};

constexpr std::array<TipoDocumento, 6> kTipos = {{
    {"A", "TFCadAWB", true, false, false},
    {"R", "TFCadRomaneio", false, false, false},
    {"E", "TFCadNotaDespacho", false, true, false},
    {"C", "TFCadColeta", true, true, false},
    {"F", "TFCadFatura", true, true, true},
    {"S", "TFCadEscolta", true, false, false},
}};

const TipoDocumento* tipoDaLetra(const QString& tipo)
{
    for (const TipoDocumento& documento : kTipos) {
        if (tipo == QLatin1String(documento.letra))
            return &documento;
    }
    return nullptr;
}

bool ehInteiro(const QString& texto)
{
    bool ok = false;
    texto.trimmed().toInt(&ok);
    return ok;
}

void avisaNaoNumerico(QWidget* owner, const QString& oQue, const QString& texto)
{
    MensagemSistema(owner, QStringLiteral("%1 \"%2\" não é um número válido.").arg(oQue, texto),
                    MB_ICONWARNING);
}

// The invoice entry right of the logged user (the invoice screen's own menu entry).
bool podeAbrirFatura()
{
    return ConsultaValor(QStringLiteral("select dbo.isfaturista(:grupo, :usuario, null)"),
                         {GrupoEmpresaLogado, UsuarioLogado})
        .toBool();
}

}  // namespace

bool AbreDocumento(QWidget* owner, const QString& tipo, const QString& codigo, const QString& numero)
{
    const TipoDocumento* documento = tipoDaLetra(tipo);
    if (!documento)
        return false;
    // The right is asked before the number is looked at, so a user without it gets false and no
    // message, even for a badly typed number.
    if (documento->exigeFaturista && !podeAbrirFatura())
        return false;
    if (documento->numeroInteiro && !ehInteiro(numero)) {
        avisaNaoNumerico(owner, QStringLiteral("O número do documento"), numero);
        return false;
    }
    const QString classe = QLatin1String(documento->classe);
    QWidget* tela = korv::ui::FormRegistry::create(classe);
    auto* abertura = dynamic_cast<AbreDocumentoTela*>(tela);
    // This covers both a class the registry did not create and a screen that lacks the interface;
    // deleting a null pointer does nothing.
    if (!abertura) {
        delete tela;
        MensagemSistema(owner, korv::ui::FormRegistry::unavailableMessage(classe), MB_ICONINFORMATION);
        return false;
    }
    try {
        // The integer test ignores outer blanks, so they are dropped here as well: " 123 " is
        // loaded as "123". Other types get the text as typed.
        abertura->AbreDocumento(codigo, documento->numeroInteiro ? numero.trimmed() : numero);
    } catch (...) {
        // The screen has not been shown yet, so it is freed here before the error goes on.
        delete tela;
        throw;
    }
    MostraFormulario(tela, documento->modal);
    return true;
}

bool AbreDocumentoGrupo(QWidget* owner, const QString& tipo, int grupo, int numero)
{
    const QString sigla =
        ConsultaValor(QStringLiteral("select sigla from dbo.grupoempresa where codigo = :grupo"), {grupo})
            .toString();
    return AbreDocumento(owner, tipo, sigla, QString::number(numero));
}

bool AbreDocumentoGrupo(QWidget* owner, const QString& tipo, const QString& grupo, const QString& numero)
{
    bool ok = false;
    const int codigoGrupo = grupo.trimmed().toInt(&ok);
    if (!ok) {
        avisaNaoNumerico(owner, QStringLiteral("O grupo"), grupo);
        return false;
    }
    const int numeroDocumento = numero.trimmed().toInt(&ok);
    if (!ok) {
        avisaNaoNumerico(owner, QStringLiteral("O número do documento"), numero);
        return false;
    }
    // Integer arguments select the other overload. The number returns to text there, so a typed
    // "007" reaches the screen as "7".
    return AbreDocumentoGrupo(owner, tipo, codigoGrupo, numeroDocumento);
}
