/*
 * Keeps the cubage rows of a dispatch note consistent while they are typed, filled from a box code
 * or imported. LigaCubagemLinhasND hangs the rules on the dataset's events: a new row takes the
 * note's keys, posting a row fills blanks, checks the measures and sets provisional weights, and
 * editing rows zeroes the note's totals until the calculation runs again. The imports share one
 * reservation number, kept in `nota.Linhas.NrReservaCubagem`, where 0 means none. It is opened by
 * the first import that needs it and goes back to 0 when the reservation is confirmed or released.
 */
#include "dispatch/UCubagemLinhasND.h"

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "dispatch/UCubagemND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/DbError.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;

namespace {

const QString kPadraoLinhaAereo = QStringLiteral("167");
const QString kPadraoLinhaRodoviario = QStringLiteral("300");
const char* const kMedidasLinhaCubagem[] = {"PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME"};

bool editandoLinhaCubagem(const Dataset& cubagem)
{
    return cubagem.state() == DatasetState::Insert || cubagem.state() == DatasetState::Edit;
}

bool expressaND(const TNotaDespacho& nota)
{
    return TextoCampoND(*nota.Qry_NotaDespacho, "TIPO_TABELA") == QLatin1String("E");
}

void novaLinhaCubagem(TNotaDespacho& nota, Dataset& cubagem)
{
    const Dataset& nd = *nota.Qry_NotaDespacho;
    for (const char* campo : {"COD_GRUPOEMPRESA", "NUMERO_ND"})
        cubagem.fieldByName(QLatin1String(campo)).setValue(nd.fieldByName(QLatin1String(campo)).value());
}

// The standard of the note as a whole number of kilograms per cubic metre; 167 when it is not one.
qint64 padraoLinhaCubagem(const QString& padrao)
{
    // "300" gives 300, while "167,5", "-3" and a blank text all fall back to 167.
    bool ok = false;
    const qint64 valor = padrao.trimmed().toLongLong(&ok);
    return ok && valor > 0 ? valor : kPadraoLinhaAereo.toLongLong();
}

void recusaLinhaCubagem(const QString& texto)
{
    MensagemSistema(nullptr, texto, MB_ICONWARNING);
    // The exception also ends the caller's work, so nothing after a refused check runs.
    throw korv::db::Abort();
}

// Defaults, required fields and the provisional weights of a row; the calculation computes the
// definitive ones (and posts rows with the rules suspended).
void confereLinhaCubagem(TNotaDespacho& nota, Dataset& cubagem)
{
    if (!nota.RegrasAtivas())
        return;
    // Blanks become 0 first, so the checks and sums below work on numbers and the row is recorded
    // without empty measures.
    for (const char* campo : {"PESO_REAL", "COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME", "TOT_PESO_CUBADO",
                              "TOTAL_QTDE_CUB"}) {
        if (CampoVazioND(cubagem, campo))
            cubagem.fieldByName(QLatin1String(campo)).setValue(0);
    }
    if (TextoCampoND(cubagem, "PADRAO_CUBAGEM").trimmed().isEmpty())
        cubagem.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).setAsString(kPadraoLinhaAereo);

    // A row is empty only when its cubed weight and all five measures are zero. A quotation may
    // keep such a row, and leaves before any weight is computed; elsewhere it is refused.
    bool vazia = MoedaCampoND(cubagem, "TOT_PESO_CUBADO") == Currency();
    for (const char* campo : kMedidasLinhaCubagem)
        vazia = vazia && MoedaCampoND(cubagem, campo) == Currency();
    if (vazia) {
        if (nota.Contexto().ModoCotacaoND)
            return;
        recusaLinhaCubagem(QStringLiteral("Obrigatório preencher um dos campos em vermelho do Grid. [Cubagem]"));
    }
    // PesoVolumeND also answers false for a negative measure; checking the sign first gives the
    // user the message that fits.
    for (const char* campo : kMedidasLinhaCubagem) {
        if (MoedaCampoND(cubagem, campo) < Currency())
            recusaLinhaCubagem(QStringLiteral("O peso, as medidas e os volumes da cubagem não podem ser negativos."));
    }

    // A reference into the context: the first row posted while the note has no standard decides it
    // for the note. If that row says "300", later rows are computed with 300 whatever their own
    // field says.
    QString& padraoND = nota.Contexto().PadraoCubagemND;
    if (padraoND.trimmed().isEmpty() && !TextoCampoND(cubagem, "PADRAO_CUBAGEM").trimmed().isEmpty())
        padraoND = TextoCampoND(cubagem, "PADRAO_CUBAGEM").trimmed();
    const bool expressa = expressaND(nota);
    // A row with a box code already carries the weight of one box from the code table, which the
    // formula would overwrite.
    if (TextoCampoND(cubagem, "SIG_CUBAGEM").trimmed().isEmpty()) {
        Currency peso;
        // 50 x 40 x 30 cm with 2 volumes is 120,000 cm3, which at standard 167 gives 20.04 kg. The
        // provisional weight uses the standard for express notes too; they differ here only in
        // skipping the rounding.
        if (!PesoVolumeND(InteiroCampoND(cubagem, "COMPRIMENTO"), InteiroCampoND(cubagem, "ALTURA"),
                          InteiroCampoND(cubagem, "LARGURA"), InteiroCampoND(cubagem, "QTDE_VOLUME"),
                          padraoLinhaCubagem(padraoND), false, peso))
            recusaLinhaCubagem(QStringLiteral("As medidas e os volumes da cubagem estão além do limite de cálculo. "
                                              "Por favor verifique a cubagem!"));
        DefineMoedaND(cubagem, "TOT_PESO_CUBADO", expressa ? peso : ArredondaParND(peso));
    }
    const Currency cubado = MoedaCampoND(cubagem, "TOT_PESO_CUBADO");
    const Currency real = MoedaCampoND(cubagem, "PESO_REAL");
    // The greater of the two weights counts. For a box row the cubed side is still the weight of
    // one box; the calculation multiplies it by the volumes.
    const Currency linha = cubado > real ? cubado : real;
    DefineMoedaND(cubagem, "TOTAL_QTDE_CUB", expressa ? linha : ArredondaParND(linha));
}

// Rows being edited on a note being edited: the weights come from the rows again.
void linhasCubagemEmEdicao(TNotaDespacho& nota, DatasetState estado)
{
    // `estado` is the state just entered, so this acts when a row starts being edited or inserted,
    // not when it is posted.
    if (!nota.RegrasAtivas() || !nota.EmEdicao() || (estado != DatasetState::Insert && estado != DatasetState::Edit))
        return;
    {
        // The inner block ends the suspension before the note is marked as not calculated.
        TNotaDespacho::RegrasSuspensas suspensas(nota);
        Dataset& nd = *nota.Qry_NotaDespacho;
        for (const char* campo : {"QUANT_TOT_PESOREAL", "QUANT_TOT_PESOCUBADO", "QUANT_TOT_VOLUME"})
            nd.fieldByName(QLatin1String(campo)).setValue(0);
        if (!nota.PesoTaxadoEditavel)
            nd.fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).setValue(0);
    }
    nota.MarcaNaoCalculada();
}

// Any change of a row being edited: the taxed weight is no longer known.
void linhaCubagemAlterada(TNotaDespacho& nota)
{
    if (!nota.RegrasAtivas() || !nota.EmEdicao() || !editandoLinhaCubagem(*nota.Qry_Cubagem))
        return;
    TNotaDespacho::RegrasSuspensas suspensas(nota);
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).setValue(0);
}

void fechaEdicaoCubagem(Dataset& cubagem)
{
    // Posting runs the row checks, so a half-typed row that is refused stops the import before its
    // first row is added.
    if (editandoLinhaCubagem(cubagem))
        cubagem.post();
}

// Appends the rows of a recorded-cubage answer to the note's cubage, each posted by the rules.
int acrescentaCubagemRecebida(TNotaDespacho& nota, Dataset& recebida, bool comSigla)
{
    Dataset& cubagem = *nota.Qry_Cubagem;
    fechaEdicaoCubagem(cubagem);
    int acrescentadas = 0;
    // Rows are posted one at a time; if one is refused the exception leaves the loop, and the rows
    // posted before it stay.
    for (recebida.first(); !recebida.eof(); recebida.next()) {
        cubagem.append();
        // The cubed weight is not copied. A row that brings a code therefore posts with 0 there,
        // and the calculation takes the weight from the box.
        if (comSigla)
            cubagem.fieldByName(QStringLiteral("SIG_CUBAGEM")).setValue(recebida.fieldByName(QStringLiteral("sig_cubagem")).value());
        // The answer names its columns in lower case: PESO_REAL is read from peso_real.
        for (const char* campo : kMedidasLinhaCubagem)
            cubagem.fieldByName(QLatin1String(campo)).setValue(recebida.fieldByName(QString::fromLatin1(campo).toLower()).value());
        cubagem.post();
        ++acrescentadas;
    }
    return acrescentadas;
}

// The note's reservation, with who the note is from and which pick-up it follows.
int reservaAtualizada(TNotaDespacho& nota)
{
    // The number must exist before the note's data can be attached to it. Both imports come
    // through here just before they query, so the database sees the sender and pick-up as they
    // stand now.
    const int reserva = ReservaCubagemND(nota);
    const Dataset& nd = *nota.Qry_NotaDespacho;
    nota.Conexao().queryValue(
        QStringLiteral("select dbo.atualiza_reserva_cubagem_nd(:reserva, :rem, :local_coleta, :grupo_coleta, :coleta)"),
        {reserva, TextoCampoND(nd, "REM_COD_CNPJ_CPF"), TextoCampoND(nd, "LOCAL_COLETA_COD_CNPJ_CPF"),
         nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA_COLETA")).value(), nd.fieldByName(QStringLiteral("COD_COLETA")).value()});
    return reserva;
}

}  // namespace

// Call this once for a note: a second call would replace the two hooks but add the two signal
// connections again, running their handlers twice. The handlers keep a reference to `nota`, which
// is also the context object, so the connections end with it.
void LigaCubagemLinhasND(TNotaDespacho& nota)
{
    Dataset& cubagem = *nota.Qry_Cubagem;
    cubagem.onNewRecord = [&nota](Dataset& linha) { novaLinhaCubagem(nota, linha); };
    cubagem.beforePost = [&nota](Dataset& linha) { confereLinhaCubagem(nota, linha); };
    QObject::connect(&cubagem, &Dataset::stateChanged, &nota,
                     [&nota](DatasetState estado) { linhasCubagemEmEdicao(nota, estado); });
    QObject::connect(&cubagem, &Dataset::dataChanged, &nota,
                     [&nota](korv::db::Field* campo) {
                         // A null field means the change is not about one field, such as a move to
                         // another row, and leaves the taxed weight alone.
                         if (campo)
                             linhaCubagemAlterada(nota);
                     });
}

bool TotaisCubagemDigitaveisND(const TNotaDespacho& nota)
{
    // A closed dataset counts as having no rows.
    return !nota.Qry_Cubagem->isActive() || nota.Qry_Cubagem->isEmpty();
}

QString GrupoCaixaCubagemND(const TNotaDespacho& nota)
{
    const TipoTarifaND* tipo = TipoTarifaPorLetra(nota.Contexto().Escolha.selecionado);
    // An unknown tariff letter gives an empty group.
    return tipo ? TextoCampoND(*nota.Qry_NotaDespacho, tipo->campoGrupo).trimmed() : QString();
}

void AplicaCaixaCubagemND(TNotaDespacho& nota, const QString& grupo, const QString& sigla)
{
    // Only "R" takes the road weight and standard; every other letter takes the air ones.
    AplicaCaixaCubagem(*nota.Qry_Cubagem, nota.Conexao(), grupo, sigla,
                       nota.Contexto().Escolha.selecionado == QLatin1String("R"));
}

void AplicaCaixaCubagem(Dataset& cubagem, korv::db::Connection& conexao, const QString& grupo, const QString& sigla,
                        bool rodoviaria)
{
    // The row must be open for editing before a field is set; one already being edited is kept as
    // it is, and an empty dataset gets a new row.
    if (!editandoLinhaCubagem(cubagem))
        cubagem.isEmpty() ? cubagem.append() : cubagem.edit();
    // Everything is reset before the lookup, so a blank or unknown code leaves a cleared row with
    // standard 167 and no measures of the previous box.
    cubagem.fieldByName(QStringLiteral("SIG_CUBAGEM")).clear();
    for (const char* campo : kMedidasLinhaCubagem)
        cubagem.fieldByName(QLatin1String(campo)).setValue(0);
    cubagem.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).setAsString(kPadraoLinhaAereo);
    DefineMoedaND(cubagem, "TOT_PESO_CUBADO", Currency());
    DefineMoedaND(cubagem, "TOTAL_QTDE_CUB", Currency());
    if (sigla.trimmed().isEmpty())
        return;
    Dataset caixa(&conexao, QStringLiteral("select sigla, comprim, altura, largura, peso_aereo, peso_rodov "
                                           "from dbo.codcubagem where sig_grupocliente = :grupo and sigla = :sigla"));
    caixa.setParamValues({grupo.trimmed().toUpper(), sigla.trimmed().toUpper()});
    caixa.open();
    if (caixa.isEmpty())
        return;
    cubagem.fieldByName(QStringLiteral("SIG_CUBAGEM")).setValue(caixa.fieldByName(QStringLiteral("sigla")).value());
    // PESO_REAL and QTDE_VOLUME stay at 0 for the user to fill in, and the row is left unposted.
    for (const auto& [origem, destino] : {std::pair{"comprim", "COMPRIMENTO"}, std::pair{"altura", "ALTURA"},
                                          std::pair{"largura", "LARGURA"}})
        cubagem.fieldByName(QLatin1String(destino)).setValue(caixa.fieldByName(QLatin1String(origem)).value());
    cubagem.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).setAsString(rodoviaria ? kPadraoLinhaRodoviario : kPadraoLinhaAereo);
    DefineMoedaND(cubagem, "TOT_PESO_CUBADO", MoedaCampoND(caixa, rodoviaria ? "peso_rodov" : "peso_aereo"));
}

// --- Recorded cubage -----------------------------------------------------------------------------

int ReservaCubagemND(TNotaDespacho& nota)
{
    // The reference writes the new number back to the note, so later calls reuse it instead of
    // opening another reservation.
    int& reserva = nota.Linhas.NrReservaCubagem;
    if (reserva == 0) {
        reserva = int(nota.Conexao()
                          .queryValue(QStringLiteral("select dbo.reserva_cubagem_nd(:usuario)"), {UsuarioLogado})
                          .toLongLong());
    }
    return reserva;
}

int ImportaCubagemNotaFiscalND(TNotaDespacho& nota)
{
    const Dataset& notas = *nota.Qry_NotaFiscal;
    if (!notas.isActive() || notas.isEmpty())
        return 0;
    // The row and its number are checked before the reservation step, so a note without a usable
    // NF opens no reservation.
    bool inteiro = false;
    const qint64 numero = TextoCampoND(notas, "NUMERO_NOTAFISCAL").trimmed().toLongLong(&inteiro);
    if (!inteiro || numero <= 0)
        return 0;
    const int reserva = reservaAtualizada(nota);
    Dataset recebida(&nota.Conexao(), QStringLiteral("select * from dbo.stored_importa_operacao_cubagem(:reserva, :nf)"));
    recebida.setParamValues({reserva, numero});
    recebida.open();
    return acrescentaCubagemRecebida(nota, recebida, true);
}

int ImportaCubagemNFeND(TNotaDespacho& nota)
{
    const Dataset& notas = *nota.Qry_NotaFiscal;
    if (!notas.isActive() || notas.isEmpty())
        return 0;
    const QString chave = TextoCampoND(notas, "CD_DANFE");
    // The key is measured as stored, without trimming; any other length imports nothing and opens
    // no reservation.
    if (chave.size() != 44)
        return 0;
    const int reserva = reservaAtualizada(nota);
    Dataset recebida(&nota.Conexao(), QStringLiteral("select * from nfe.stored_importa_nfe_cubagem(:reserva, :chave)"));
    recebida.setParamValues({reserva, chave});
    recebida.open();
    // Codes are not taken from this answer, so the cubed weight of these rows is computed from
    // their measures.
    return acrescentaCubagemRecebida(nota, recebida, false);
}

void ConfirmaReservaCubagemND(TNotaDespacho& nota)
{
    int& reserva = nota.Linhas.NrReservaCubagem;
    const Dataset& nd = *nota.Qry_NotaDespacho;
    // Without a saved group and number there is nothing to tie the reservation to, and it keeps
    // its number for a later confirmation or release.
    if (reserva == 0 || !nd.isActive() || nd.isEmpty() || CampoVazioND(nd, "COD_GRUPOEMPRESA") ||
        CampoVazioND(nd, "NUMERO_ND"))
        return;
    nota.Conexao().queryValue(QStringLiteral("select dbo.confirma_reserva_cubagem_nd(:reserva, :grupo, :nd)"),
                              {reserva, nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                               nd.fieldByName(QStringLiteral("NUMERO_ND")).value()});
    // Cleared only after the database call: if that throws, the number is still there to try
    // again.
    reserva = 0;
}

void LiberaReservaCubagemND(TNotaDespacho& nota)
{
    int& reserva = nota.Linhas.NrReservaCubagem;
    // Nothing was reserved, or it was already confirmed, so the database is not called.
    if (reserva == 0)
        return;
    nota.Conexao().queryValue(QStringLiteral("select dbo.libera_reserva_cubagem_nd(:reserva)"), {reserva});
    reserva = 0;
}
