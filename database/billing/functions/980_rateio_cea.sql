-- Record procedures of a retail customer's cost centres and of the apportionment of its
-- invoices; the import of apportionment rows from a sheet.

create function dbo.stored_iae_cea_centrocusto(tipo varchar(1), codigo integer, inout retornacodigo integer default null)
language plpgsql as $$
begin
  if codigo is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo = 'I' then
    insert into dbo.cea_centrocusto values (codigo);
  elsif tipo = 'E' then
    delete from dbo.cea_centrocusto c where c.codigo = stored_iae_cea_centrocusto.codigo;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornacodigo := codigo;
end $$;

create function dbo.stored_fk_cea_centrocusto(codigo integer, inout retorna varchar(3) default null)
language sql stable as $$
  select case when exists (select 1 from dbo.cea_centrocusto c where c.codigo = $1) then 'SIM' else 'NÃO' end
$$;

-- The customer's codes of the clients an ND names: the origin is its payer's, the destination
-- its recipient's; null where the client has none. Inlined where it is joined, so a header of
-- a thousand NDs reads them in one statement.
create function dbo.cea_codigos_nd(cod_grupoempresa integer, numero_nd integer)
returns table (origem varchar(3), destino varchar(3))
language sql stable as $$
  select (select min(cc.cod_cc) from dbo.cliente_cc cc
           where cc.codigo_cnpj_cpf = dbo.pagador_nd(nd.cif_fob, nd.rem_cod_cnpj_cpf, nd.dest_cod_cnpj_cpf,
                                                     nd.ter_cod_cnpj_cpf))::varchar(3),
         (select min(cc.cod_cc) from dbo.cliente_cc cc where cc.codigo_cnpj_cpf = nd.dest_cod_cnpj_cpf)::varchar(3)
    from dbo.nota_despacho nd
   where nd.cod_grupoempresa = $1 and nd.numero_nd = $2
$$;

-- The apportionment header of an invoice: letter, issue date and client are the invoice's own.
-- A new header takes the invoice's NDs in one statement (origin and destination by the client
-- codes, the volumes as the quantity); "E" removes the header with all its rows.
create function dbo.stored_iae_cea_rateio_centrocusto_fatura(
  tipo varchar(1), inout cod_grupoempresa_fat integer, num_fatura integer, letra varchar(1) default null,
  data_emissao_fat timestamp default null, cod_cnpj_cpf varchar(14) default null, ccusto_padrao integer default null,
  rateio_nd_nf varchar(1) default 'F', out retornafatura integer, out retornagrupo integer)
language plpgsql as $$
declare
  fatura dbo.fatura;
  grupo constant integer := cod_grupoempresa_fat;
  numero constant integer := num_fatura;
begin
  if numero is null or grupo is null then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo = 'E' then
    delete from dbo.cea_rateio_centrocusto_fatura h where h.cod_grupoempresa_fat = grupo and h.num_fatura = numero;
  elsif tipo in ('I', 'A') then
    select * into fatura from dbo.fatura f where f.cod_grupoempresa = grupo and f.numero_fat = numero;
    if not found then
      raise exception 'Fatura não Existe Existe.';
    end if;
    if tipo = 'I' then
      insert into dbo.cea_rateio_centrocusto_fatura
        values (grupo, numero, fatura.letra, fatura.data_emissao, fatura.cod_cnpj_cpf, ccusto_padrao,
                coalesce(rateio_nd_nf, 'F'));
      insert into dbo.cea_rateio_centrocusto_nd
        select grupo, numero, i.cod_grupoempresa, i.num_nd, c.origem, c.destino,
               coalesce(nd.valor_tot_frete_nd, 0), coalesce(nd.quant_tot_volume, 0)
          from dbo.faturaitem i
          join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd
          left join lateral dbo.cea_codigos_nd(i.cod_grupoempresa, i.num_nd) c on true
         where i.cod_grupoempresa_fat = grupo and i.num_fat = numero and coalesce(i.status, '') <> 'C';
    else
      update dbo.cea_rateio_centrocusto_fatura h
         set letra = fatura.letra, data_emissao_fat = fatura.data_emissao, cod_cnpj_cpf = fatura.cod_cnpj_cpf,
             ccusto_padrao = stored_iae_cea_rateio_centrocusto_fatura.ccusto_padrao,
             rateio_nd_nf = coalesce(stored_iae_cea_rateio_centrocusto_fatura.rateio_nd_nf, 'F')
       where h.cod_grupoempresa_fat = grupo and h.num_fatura = numero;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornafatura := numero;
  retornagrupo := grupo;
end $$;

-- Whether an invoice of the group has an apportionment ("NÃO" when not).
create function dbo.stored_fk_cea_rateio_centrocusto_fatura(cod_grupoempresa integer, num_fatura integer,
                                                            inout retorna varchar(3) default null)
language sql stable as $$
  select case when exists (select 1 from dbo.cea_rateio_centrocusto_fatura h
                            where h.cod_grupoempresa_fat = $1 and h.num_fatura = $2) then 'SIM' else 'NÃO' end
$$;

-- What refuses an apportionment row: an ND not of the invoice, an NF not of the ND, a cost
-- centre that does not exist, a missing value. Null when the row is sound.
create function dbo.cea_recusa_rateio_nf(cod_grupoempresa_fat integer, num_fatura integer, cod_grupoempresa integer,
                                         num_nd integer, num_nf varchar, origem varchar, destino varchar,
                                         cod_centrocusto integer, quantidade integer)
returns text
language sql stable as $$
  select case
    when $5 is null or btrim($5) = '' or $6 is null or btrim($6) = '' or $7 is null or btrim($7) = ''
         or $8 is null or $9 is null then 'Preenchimento obrigatório dos campos em Vermelho.'
    when $9 <= 0 then 'A quantidade deve ser maior que zero.'
    when not exists (select 1 from dbo.cea_rateio_centrocusto_nd nd
                      where nd.cod_grupoempresa_fat = $1 and nd.num_fatura = $2
                        and nd.cod_grupoempresa = $3 and nd.num_nd = $4)
      then format('A ND %s/%s não pertence ao rateio da fatura %s.', $3, $4, $2)
    when not exists (select 1 from dbo.nota_despacho_notafiscal n
                      where n.cod_grupoempresa = $3 and n.numero_nd = $4 and btrim(n.numero_notafiscal) = btrim($5))
      then format('A nota fiscal %s não pertence à ND %s.', btrim($5), $4)
    when not exists (select 1 from dbo.cea_centrocusto c where c.codigo = $8)
      then 'Centro de Custo [C&A] não Existe.'
  end
$$;

-- An apportionment row of an ND: "I" takes the next sequence of the ND, "A" replaces the row by
-- a new one (new sequence) in the same call, so a refused change keeps the old row; "E" removes.
create function dbo.stored_iae_cea_rateio_centrocusto_nf(
  tipo varchar(1), num_fatura integer, inout cod_grupoempresa_fat integer, inout cod_grupoempresa integer,
  inout num_nd integer, inout sequencia integer, num_nf varchar(7), origem varchar(3), destino varchar(1),
  cod_centrocusto integer, quantidade integer,
  out retornafatura integer, out retornagrupo integer, out retornagrupoempresa integer, out retornand integer,
  out retornasequencia integer)
language plpgsql as $$
declare
  recusa text;
  proxima integer;
begin
  if tipo in ('I', 'A') then
    recusa := dbo.cea_recusa_rateio_nf(cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd, num_nf,
                                       origem, destino, cod_centrocusto, quantidade);
    if recusa is not null then
      raise exception '%', recusa;
    end if;
    -- The ND's row is locked so that two sessions never take the same sequence.
    perform 1 from dbo.cea_rateio_centrocusto_nd nd
      where (nd.cod_grupoempresa_fat, nd.num_fatura, nd.cod_grupoempresa, nd.num_nd)
          = (stored_iae_cea_rateio_centrocusto_nf.cod_grupoempresa_fat, stored_iae_cea_rateio_centrocusto_nf.num_fatura,
             stored_iae_cea_rateio_centrocusto_nf.cod_grupoempresa, stored_iae_cea_rateio_centrocusto_nf.num_nd)
      for update;
  elsif tipo <> 'E' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if tipo in ('A', 'E') then
    delete from dbo.cea_rateio_centrocusto_nf r
     where (r.cod_grupoempresa_fat, r.num_fatura, r.cod_grupoempresa, r.num_nd, r.sequencia)
         = (stored_iae_cea_rateio_centrocusto_nf.cod_grupoempresa_fat, stored_iae_cea_rateio_centrocusto_nf.num_fatura,
            stored_iae_cea_rateio_centrocusto_nf.cod_grupoempresa, stored_iae_cea_rateio_centrocusto_nf.num_nd,
            stored_iae_cea_rateio_centrocusto_nf.sequencia);
    if not found and tipo = 'A' then
      raise exception 'Rateio não encontrado.';
    end if;
  end if;
  if tipo in ('I', 'A') then
    select coalesce(max(r.sequencia), 0) + 1 into proxima
      from dbo.cea_rateio_centrocusto_nf r
     where (r.cod_grupoempresa_fat, r.num_fatura, r.cod_grupoempresa, r.num_nd)
         = (stored_iae_cea_rateio_centrocusto_nf.cod_grupoempresa_fat, stored_iae_cea_rateio_centrocusto_nf.num_fatura,
            stored_iae_cea_rateio_centrocusto_nf.cod_grupoempresa, stored_iae_cea_rateio_centrocusto_nf.num_nd);
    insert into dbo.cea_rateio_centrocusto_nf
      values (cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd, proxima, btrim(num_nf), upper(btrim(origem)),
              upper(btrim(destino)), cod_centrocusto, quantidade);
    sequencia := proxima;
  end if;
  retornafatura := num_fatura;
  retornagrupo := cod_grupoempresa_fat;
  retornagrupoempresa := cod_grupoempresa;
  retornand := num_nd;
  retornasequencia := sequencia;
end $$;

-- The session table the sheet of apportionment rows is read into (emptied when it exists).
create function dbo.prepara_importacao_cea_rateio_centrocusto_nf() returns void
language plpgsql as $$
begin
  create temp table if not exists auxcearateiocentrocustonf (
    cod_grupoempresa_fat integer, num_fatura integer, cod_grupoempresa integer, num_nd integer, num_nf varchar(7),
    origem varchar(3), destino varchar(1), cod_centrocusto integer, quantidade integer);
  truncate auxcearateiocentrocustonf;
end $$;

-- Applies the rows read from the sheet: every row is checked first and one refused row stores
-- nothing (its line and reason in the message); the rows of an ND follow its last sequence in
-- the order of the sheet.
create function dbo.stored_importa_cea_rateio_centrocusto_nf() returns integer
language plpgsql as $$
declare
  recusada record;
  gravadas integer;
begin
  select a.linha, a.recusa into recusada
    from (select row_number() over (order by x.ctid) as linha,
                 dbo.cea_recusa_rateio_nf(x.cod_grupoempresa_fat, x.num_fatura, x.cod_grupoempresa, x.num_nd, x.num_nf,
                                          x.origem, x.destino, x.cod_centrocusto, x.quantidade) as recusa
            from pg_temp.auxcearateiocentrocustonf x) a
   where a.recusa is not null
   order by a.linha
   limit 1;
  if found then
    raise exception 'Linha %: %', recusada.linha + 1, recusada.recusa;
  end if;
  perform 1 from dbo.cea_rateio_centrocusto_nd nd
    join pg_temp.auxcearateiocentrocustonf x using (cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd)
    for update of nd;
  insert into dbo.cea_rateio_centrocusto_nf
    select x.cod_grupoempresa_fat, x.num_fatura, x.cod_grupoempresa, x.num_nd,
           coalesce(u.ultima, 0) + row_number() over (partition by x.cod_grupoempresa_fat, x.num_fatura,
                                                                   x.cod_grupoempresa, x.num_nd order by x.ctid),
           btrim(x.num_nf), upper(btrim(x.origem)), upper(btrim(x.destino)), x.cod_centrocusto, x.quantidade
      from pg_temp.auxcearateiocentrocustonf x
      left join lateral (select max(r.sequencia) as ultima from dbo.cea_rateio_centrocusto_nf r
                          where (r.cod_grupoempresa_fat, r.num_fatura, r.cod_grupoempresa, r.num_nd)
                              = (x.cod_grupoempresa_fat, x.num_fatura, x.cod_grupoempresa, x.num_nd)) u on true;
  get diagnostics gravadas = row_count;
  return gravadas;
end $$;
