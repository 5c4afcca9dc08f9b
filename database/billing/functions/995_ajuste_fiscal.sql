-- Fiscal matching (the "Batimento Fiscal" screen).

-- Chooses the notes of a client and period whose freight makes up a target value: the client's
-- invoiced notes (invoice of the client, not cancelled) issued in the period (whole days), not
-- cancelled, with neither an air house document nor a road one; largest freight first, each one
-- taken when the sum with it stays within the target (so the sum never passes it). The chosen
-- notes go into tempdb.total_parcial under a new suffix, answered in `tblsession`, with SELECAO
-- "S"; the rows of the suffix the caller had (the screen's previous search) and those of
-- searches older than a day are removed. `retornatotal` answers the sum taken.
create function dbo.stored_ajuste_fiscal(valor_ini numeric(19,4), data_ini varchar(20), data_fim varchar(20),
  cnpj varchar(14), inout retornatotal numeric(19,4), inout tblsession varchar(20))
language plpgsql as $$
declare
  alvo numeric(19,4) := coalesce(valor_ini, 0);
  inicio timestamp;
  fim timestamp;
  soma numeric(19,4) := 0;
  n record;
  grupos integer[] := '{}';
  numeros integer[] := '{}';
  valores numeric(19,4)[] := '{}';
begin
  begin
    inicio := to_timestamp(btrim(data_ini), 'DD/MM/YYYY')::timestamp;
    fim := to_timestamp(btrim(data_fim), 'DD/MM/YYYY')::timestamp + interval '1 day';
  exception when others then
    raise exception 'O período informado está invalido.';
  end;
  if nullif(btrim(tblsession), '') is not null then
    delete from tempdb.total_parcial t where t.sessao = btrim(tblsession);
  end if;
  delete from tempdb.total_parcial t where t.criado < localtimestamp - interval '1 day';
  tblsession := 'AF' || nextval('tempdb.total_parcial_sessao');

  for n in
    select x.cod_grupoempresa, x.numero_nd, x.valor_tot_frete_nd
      from dbo.fatura f
      join dbo.nota_despacho x on x.ext_cod_fatura = f.numero_fat and x.cod_grupoempresa_fat = f.cod_grupoempresa
     where f.cod_cnpj_cpf = btrim(cnpj) and f.status_pcbi <> 'C'
       and x.data_emissao >= inicio and x.data_emissao < fim
       and coalesce(x.status, '') <> 'C'
       and x.ext_cod_ctrc is null and coalesce(nullif(btrim(x.ext_cod_house), ''), '0') = '0'
       and coalesce(x.valor_tot_frete_nd, 0) > 0
     order by x.valor_tot_frete_nd desc, x.cod_grupoempresa, x.numero_nd
  loop
    exit when soma >= alvo;
    if soma + n.valor_tot_frete_nd <= alvo then
      soma := soma + n.valor_tot_frete_nd;
      grupos := grupos || n.cod_grupoempresa;
      numeros := numeros || n.numero_nd;
      valores := valores || n.valor_tot_frete_nd;
    end if;
  end loop;

  insert into tempdb.total_parcial (sessao, cod_grupoempresa, numero_nd, valor_tot_frete_nd, selecao, impresso, pagador_desc)
  select tblsession, p.grupo, p.numero, p.valor, 'S', '', left(c.nome, 60)
    from unnest(grupos, numeros, valores) p(grupo, numero, valor)
    left join dbo.cliente c on c.codigo_cnpj_cpf = btrim(cnpj);
  retornatotal := soma;
end;
$$;

-- Records one note converted by the fiscal matching: the note, its document (number, series and
-- issuing group) and who converted it when (the session's user, whatever `usuario` says). The
-- series and group are answered as received.
-- `tipo` "I" only.
create function dbo.stored_iae_nota_despacho_batimento(tipo varchar(1), cod_grupoempresa integer, numero_nd integer,
  cod_house integer, usuario varchar(10), inout serie_doc_fiscal varchar(3), inout cod_grupoempresa_doc_fiscal integer)
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem varchar := (select i.usuario from dbo.exige_identidade() i);
begin
  if tipo is distinct from 'I' then
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
  if cod_grupoempresa is null or numero_nd is null or cod_house is null then
    raise exception 'Nota de despacho e documento fiscal são obrigatórios.';
  end if;
  insert into dbo.nota_despacho_batimento (cod_grupoempresa, numero_nd, cod_house, serie_doc_fiscal,
                                           cod_grupoempresa_doc_fiscal, usuario)
  values (cod_grupoempresa, numero_nd, cod_house, serie_doc_fiscal, cod_grupoempresa_doc_fiscal,
          left(quem, 10));
end;
$$;
