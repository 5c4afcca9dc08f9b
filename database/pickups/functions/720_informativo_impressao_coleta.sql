-- The numbered documents of one kind of document ("C" a pick-up order, "E" a dispatch note) kept
-- for the document whose company-group sigla and number are given, in the order typed.
create function dbo.getdoctodiversosbynumdocsimples(tp_doc varchar, sigla varchar, num_doc varchar)
returns table (sigla_docto varchar(5), num_docto_div varchar(20))
language sql stable as $$
  select d.sigla_docto, i.num_docto_div
    from dbo.docto_diversos_item i
    join dbo.docto_diversos d on d.id_docto = i.id_docto
   where i.tp_doc = getdoctodiversosbynumdocsimples.tp_doc
     and i.sig_grupo_emp = getdoctodiversosbynumdocsimples.sigla
     and i.num_doc = btrim(getdoctodiversosbynumdocsimples.num_doc)
   order by i.id;
$$;

-- Whether a pick-up order may be printed: an empty text when it may, else why not (the order
-- does not exist, or it was cancelled).
create function dbo.stored_verifica_impressao_coleta(cod_grupoempresa integer, numero_coleta integer,
                                                     out retmsg varchar(255))
language plpgsql stable as $$
declare
  situacao varchar(1);
begin
  select c.status into situacao
    from dbo.coleta c
   where c.cod_grupoempresa = stored_verifica_impressao_coleta.cod_grupoempresa
     and c.numero_coleta = stored_verifica_impressao_coleta.numero_coleta;
  if not found then
    retmsg := 'Ordem de Coleta não encontrada.';
  elsif situacao = 'C' then
    retmsg := 'Não é permitida a impressão de Coletas Canceladas!';
  else
    retmsg := '';
  end if;
end;
$$;
