/*
 * Fills, checks and looks up the NF rows of a dispatch note, working on Qry_NotaFiscal with the
 * keys and payer of Qry_NotaDespacho. LigaNotasFiscaisND has to run first, because it hooks the
 * row defaults, the check before posting and the invalidation of the totals onto the dataset.
 * After that, leaving a column drives the flow: date and series are filled in, then the
 * repeated-NF check either warns and opens the justification or fills the row from the warehouse
 * check-in. The justification ends up in NOTAS, and a filled NOTAS keeps the row from being looked
 * up again.
 */
#include "dispatch/UNotasFiscaisND.h"

#include <QDate>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UCubagemLinhasND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Dataset;
using korv::db::DatasetState;

namespace {

const QString kFormatoDataNF = QStringLiteral("dd/MM/yyyy");

bool editandoLinhaNF(const Dataset& notas)
{
    return notas.state() == DatasetState::Insert || notas.state() == DatasetState::Edit;
}

QString textoLinhaNF(const Dataset& notas, const char* campo)
{
    return TextoCampoND(notas, campo).trimmed();
}

// The new row takes its key from the note, so the note's COD_GRUPOEMPRESA and NUMERO_ND must be
// set before a row is inserted.
void novaLinhaNF(TNotaDespacho& nota, Dataset& notas)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    for (const char* campo : {"COD_GRUPOEMPRESA", "NUMERO_ND"})
        notas.fieldByName(QLatin1String(campo)).setValue(nd.fieldByName(QLatin1String(campo)).value());
    notas.fieldByName(QStringLiteral("TP_COMPLEMENTO")).setAsString(QStringLiteral("N"));
}

// Rows written by code with the rules suspended (the calculation, copies) are not user entry.
void confereLinhaNF(TNotaDespacho& nota, Dataset& notas)
{
    if (!nota.RegrasAtivas())
        return;
    // An empty value becomes zero before the check, so only the number and the date can stop a
    // row.
    if (CampoVazioND(notas, "VALOR_NOTAFISCAL"))
        DefineMoedaND(notas, "VALOR_NOTAFISCAL", korv::db::Currency());
    if (textoLinhaNF(notas, "NUMERO_NOTAFISCAL").isEmpty() || CampoVazioND(notas, "DATA_NOTAFISCAL")) {
        MensagemSistema(nullptr, QStringLiteral("Preenchimento obrigatório dos campos em vermelho do Grid. [Nota Fiscal]"),
                        MB_ICONWARNING);
        // The exception leaves the beforePost handler, so a row without number or date does not
        // pass as checked.
        throw korv::db::Abort();
    }
}

// Rows being edited on a note being edited: the totals come from the rows again.
void linhasNFEmEdicao(TNotaDespacho& nota, DatasetState estado)
{
    if (!nota.RegrasAtivas() || !nota.EmEdicao() || (estado != DatasetState::Insert && estado != DatasetState::Edit))
        return;
    // Without rows the total is left alone, since it may then have been typed by hand (see
    // ValorTotalNotasDigitavelND).
    if (!nota.Qry_NotaFiscal->isEmpty()) {
        // The guard lives only inside this block: the zero is written with the rules suspended,
        // and they are back before the note is marked as not calculated.
        TNotaDespacho::RegrasSuspensas suspensas(nota);
        DefineMoedaND(*nota.Qry_NotaDespacho, "VALOR_TOT_NOTA_FISCAL", korv::db::Currency());
    }
    nota.MarcaNaoCalculada();
}

// The series the payer's client record names for its NFs (empty when none).
QString seriePagadorNF(TNotaDespacho& nota)
{
    // Without a payer tax id there is no client to ask, so the query is skipped. A null serie_nf
    // comes back as empty text, which the caller takes as "leave the row's series alone".
    const QString cnpj = DadoPagadorND(nota.Contexto(), *nota.Qry_NotaDespacho, QStringLiteral("C"), false).trimmed();
    if (cnpj.isEmpty())
        return {};
    return nota.Conexao()
        .queryValue(QStringLiteral("select coalesce(serie_nf, '') from dbo.cliente where codigo_cnpj_cpf = :cnpj"), {cnpj})
        .toString()
        .trimmed();
}

// A row being inserted must stay in insert state, so edit() is called only for a row that is
// merely being shown.
void poeLinhaNFEmEdicao(Dataset& notas)
{
    if (!editandoLinhaNF(notas))
        notas.edit();
}

void preencheNFRecebida(TNotaDespacho& nota, korv::db::StoredProc& consulta)
{
    Dataset& notas = *nota.Qry_NotaFiscal;
    poeLinhaNFEmEdicao(notas);
    const QDate data = QDate::fromString(consulta.paramByName(QStringLiteral("@RETORNA_DATANF")).asString(), kFormatoDataNF);
    // The text must match dd/MM/yyyy: "05/03/2024" gives 5 March, while "2024-03-05" is invalid
    // and leaves the row's date as it was. Value and series are written in either case.
    if (data.isValid())
        notas.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(data);
    notas.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).setValue(consulta.paramByName(QStringLiteral("@RETORNA_VALOR")).value);
    notas.fieldByName(QStringLiteral("SERIE_NF")).setValue(consulta.paramByName(QStringLiteral("@RETORNA_SERIE")).value);
    // The cubage measured at the check-in comes once, reserved for this note.
    ImportaCubagemNotaFiscalND(nota);
}

void avisaNFRepetida(TNotaDespacho& nota, const QString& numeroNF, const QString& ndAchada, const QString& grupoAchado,
                     bool pedeJustificativa)
{
    const QString consequencia = QStringLiteral("Esta ação poderá acarretar duplicidade no faturamento!");
    // Quiet mode shows no box and opens no justification; the text kept for the caller also names
    // the NF, because no screen shows which row it is about.
    if (ModoSilencioso) {
        UltimaMensagemSilenciada = QStringLiteral("Atenção, a nota fiscal %1 consta na ND %2 Grupo Empresa %3.\n")
                                       .arg(numeroNF, ndAchada, grupoAchado) +
                                   consequencia;
        return;
    }
    MensagemSistema(nullptr,
                    QStringLiteral("Atenção, esta nota fiscal consta na ND %1 Grupo Empresa %2.\n").arg(ndAchada, grupoAchado) +
                        consequencia,
                    MB_ICONWARNING);
    // Opened after the warning has been shown, and only where the screen has installed the
    // callback.
    if (pedeJustificativa && nota.Linhas.AbreJustificativaNF)
        nota.Linhas.AbreJustificativaNF();
}

}  // namespace

// The handlers hold the note by reference, so it must outlive their use. Call this once per note:
// a second call would replace the two assigned handlers but add another stateChanged connection,
// and the row invalidation would run twice.
void LigaNotasFiscaisND(TNotaDespacho& nota)
{
    Dataset& notas = *nota.Qry_NotaFiscal;
    notas.onNewRecord = [&nota](Dataset& linha) { novaLinhaNF(nota, linha); };
    notas.beforePost = [&nota](Dataset& linha) { confereLinhaNF(nota, linha); };
    QObject::connect(&notas, &Dataset::stateChanged, &nota,
                     [&nota](DatasetState estado) { linhasNFEmEdicao(nota, estado); });
}

void SaidaColunaNotaFiscalND(TNotaDespacho& nota, const QString& campo)
{
    Dataset& notas = *nota.Qry_NotaFiscal;
    if (!editandoLinhaNF(notas))
        return;
    QString& ultimaData = nota.Linhas.UltimaDataNotaFiscal;
    const QString coluna = campo.toUpper();
    if (coluna == QLatin1String("DATA_NOTAFISCAL")) {
        const korv::db::Field& data = notas.fieldByName(QStringLiteral("DATA_NOTAFISCAL"));
        // A cleared or invalid date also clears the remembered one, so the next step falls back to
        // today.
        ultimaData = data.isNull() || !data.asDate().isValid() ? QString() : data.asDate().toString(kFormatoDataNF);
    }
    // The payer's series is written on leaving whichever column, over the one in the row. It comes
    // before the repeated-NF check, so a series recorded at the check-in has the last word.
    const QString serie = seriePagadorNF(nota);
    if (!serie.isEmpty())
        notas.fieldByName(QStringLiteral("SERIE_NF")).setAsString(serie);
    if (ultimaData.isEmpty())
        ultimaData = QDate::currentDate().toString(kFormatoDataNF);
    if (coluna == QLatin1String("NUMERO_NOTAFISCAL")) {
        // A row that has a date keeps it. Otherwise it takes the remembered one: after 05/03/2024
        // in the first row, the second row gets 05/03/2024 as soon as its number is left. The
        // check below may still replace it with the check-in date.
        if (CampoVazioND(notas, "DATA_NOTAFISCAL"))
            notas.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(QDate::fromString(ultimaData, kFormatoDataNF));
        VerificaNotaFiscalRepetidaND(nota, true);
        if (nota.Acao == QLatin1String("I"))
            ImportaCubagemNotaFiscalND(nota);
    } else if (coluna == QLatin1String("CD_DANFE") && nota.Acao == QLatin1String("I")) {
        ImportaCubagemNFeND(nota);
    }
}

void VerificaNotaFiscalRepetidaND(TNotaDespacho& nota, bool pedeJustificativa)
{
    Dataset& notas = *nota.Qry_NotaFiscal;
    if (!notas.isActive() || notas.isEmpty())
        return;
    const QString numeroNF = textoLinhaNF(notas, "NUMERO_NOTAFISCAL");
    // A filled NOTAS means the repetition was already justified, so the user is not asked again.
    if (numeroNF.isEmpty() || !textoLinhaNF(notas, "NOTAS").isEmpty())
        return;
    const Dataset& nd = *nota.Qry_NotaDespacho;
    korv::db::StoredProc consulta(&nota.Conexao(), QStringLiteral("STORED_IAE_OPERACAONOTAFISCAL"));
    consulta.paramByName(QStringLiteral("@TIPO")).value = QStringLiteral("F");
    consulta.paramByName(QStringLiteral("@NUMERO_NOTAFISCAL")).value = numeroNF;
    consulta.paramByName(QStringLiteral("@CODIGO_CNPJ_CPF")).value = TextoCampoND(nd, "REM_COD_CNPJ_CPF");
    consulta.paramByName(QStringLiteral("@STATUS_CARGA")).value = TextoCampoND(nd, "STATUS_CARGA");
    // This very note is not a repetition: the database looks past it for another ND.
    consulta.paramByName(QStringLiteral("@COD_GRUPOEMPRESA")).value = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    consulta.paramByName(QStringLiteral("@NUMERO_ND")).value = nd.fieldByName(QStringLiteral("NUMERO_ND")).value();
    consulta.execute();
    if (consulta.paramByName(QStringLiteral("@RETORNA")).asString() == QLatin1String("SIM")) {
        avisaNFRepetida(nota, numeroNF, consulta.paramByName(QStringLiteral("@RETORNA_ND")).asString(),
                        consulta.paramByName(QStringLiteral("@RETORNA_GRUPO")).asString(), pedeJustificativa);
        // A repeated NF ends here, so its row is not filled from the warehouse data.
        return;
    }
    // The second call reuses the parameters already set and changes only @TIPO, so the sender,
    // status and note key are the same in both lookups.
    consulta.paramByName(QStringLiteral("@TIPO")).value = QStringLiteral("FK");
    consulta.execute();
    if (consulta.paramByName(QStringLiteral("@RETORNA")).asString() == QLatin1String("SIM"))
        preencheNFRecebida(nota, consulta);
}

bool JustificaNotaFiscalRepetidaND(TNotaDespacho& nota, const QString& justificativa)
{
    Dataset& notas = *nota.Qry_NotaFiscal;
    if (!editandoLinhaNF(notas))
        return true;
    // The text is stored before it is judged: blank text empties NOTAS and then returns false, so
    // JustificativaNotaFiscalCompletaND also answers false.
    notas.fieldByName(QStringLiteral("NOTAS")).setAsString(justificativa);
    if (!justificativa.trimmed().isEmpty())
        return true;
    MensagemSistema(nullptr, QStringLiteral("Informe a Justificativa para o Cadastro de Nota Fiscal Repetida!"),
                    MB_ICONINFORMATION);
    return false;
}

// Reads the row, not the dialog, so JustificaNotaFiscalRepetidaND must have stored the text first.
// NOTAS holding only spaces counts as empty.
bool JustificativaNotaFiscalCompletaND(const TNotaDespacho& nota)
{
    const Dataset& notas = *nota.Qry_NotaFiscal;
    return notas.isActive() && !notas.isEmpty() && !textoLinhaNF(notas, "NOTAS").isEmpty();
}

// Once there are rows, editing one resets the note's total to zero (linhasNFEmEdicao), so a typed
// figure would not last.
bool ValorTotalNotasDigitavelND(const TNotaDespacho& nota)
{
    return !nota.Qry_NotaFiscal->isActive() || nota.Qry_NotaFiscal->isEmpty();
}

QString InformacaoNFeND(TNotaDespacho& nota)
{
    const Dataset& notas = *nota.Qry_NotaFiscal;
    if (!notas.isActive() || notas.isEmpty())
        return {};
    const QString chave = textoLinhaNF(notas, "CD_DANFE");
    if (chave.isEmpty())
        return {};
    return nota.Conexao().queryValue(QStringLiteral("select nfe.getinfadicbynfe(:nfe)"), {chave}).toString();
}
