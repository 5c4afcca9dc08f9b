#pragma once

// A link list of the invoicing cost-centre tree (the operations of a cost centre, the services
// of an operation): rows of two keys shown with the linked record's description. A link is added
// by choosing the code with its lookup (or picking it in the linked records' own screen) and removed as the row selected, without a question;
// links are never changed.

#include <QString>

class TFCadModel;
class TListaDetalhe;
class QWidget;

struct VinculoCentroCusto {
    QString sufixo;
    // The rows of the master record: the select takes the master's key as its parameter and
    // gives the two keys and the linked record's description.
    QString sql;
    QString procedimento;
    QString chaveMestre;      // the master's key, also the link's field
    QString campoCodigo;      // the linked record's key
    QString campoDescricao;   // its description
    QString tituloDescricao;  // the grid's caption of it
    QString pesquisa;         // the lookup of the linked records
    QString cadastro;         // their register screen, opened as a picker (none when empty)
    // Reads the description of a code chosen (a select of one value, the code its parameter).
    QString sqlDescricao;
};

class QPushButton;

// Takes a button of a list's tool bar off it (a widget on a tool bar is hidden through its action).
void EscondeBotaoLista(TListaDetalhe& lista, QPushButton* botao);

TListaDetalhe* CriaListaVinculoCentroCusto(TFCadModel* tela, const VinculoCentroCusto& vinculo, QWidget* pai);
