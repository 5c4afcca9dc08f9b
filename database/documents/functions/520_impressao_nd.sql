-- What printing a dispatch note asks of the database.

-- The service pricing that the print runs for a note with a service (see
-- dbo.stored_servico_calcula_nd_ext): a print reads the note's figures, and re-prices only a note
-- that is still open to it. An invoiced note, or one converted into its road or air transport
-- document, keeps the figures its invoice or document carries, fiscal columns included.
create function dbo.servico_calcula_nd_impressao(grupo integer, nd integer)
returns void
language plpgsql as $$
begin
  if exists (select 1 from dbo.nota_despacho n
              where n.cod_grupoempresa = grupo and n.numero_nd = nd
                and n.ext_cod_fatura is null and n.ext_cod_ctrc is null and n.ext_cod_house is null) then
    perform dbo.stored_servico_calcula_nd_ext(grupo, nd);
  end if;
end;
$$;
