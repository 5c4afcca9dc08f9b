-- The NFs of a dispatch note against the NDs already issued and the warehouse check-in, and the
-- reservation of recorded cubage (warehouse and NF-e) for a note being entered.

-- An NF number as a number, so that "0001234" and "1234" are the same NF; null when the text
-- is not made of digits.
create function dbo.numero_nf_valor(numero varchar)
returns bigint
language sql immutable as $$
  select case when btrim(numero) ~ '^[0-9]{1,18}$' then btrim(numero)::bigint end;
$$;

-- Two queries about one NF of a sender, by `tipo`:
--   'F'  is the NF in a dispatch note? `retorna` 'SIM' with the ND (`retorna_grupo`,
--        `retorna_nd`; the latest issued when there are several). Cancelled NDs do not count,
--        nor the ND given in `cod_grupoempresa`/`numero_nd` (the note being checked), so that
--        another ND holding the same NF is still found. A return, redelivery or complement
--        (`status_carga` 'D', 'R', 'C') carries the NFs of the ND it comes from by nature:
--        for them the answer is always 'NÃO'.
--   'FK' was the NF checked in at the warehouse? `retorna` 'SIM' with its date
--        ('dd/mm/yyyy'), value and series.
-- Any other answer is 'NÃO'.
create function dbo.stored_iae_operacaonotafiscal(
  tipo varchar(2), numero_notafiscal varchar(9), codigo_cnpj_cpf varchar(14), status_carga varchar(1) default null,
  cod_grupoempresa integer default null, numero_nd integer default null,
  inout retorna varchar(3) default null, inout retorna_nd integer default null,
  inout retorna_grupo integer default null, inout retorna_datanf varchar(10) default null,
  inout retorna_valor numeric(19,4) default null, inout retorna_serie varchar(3) default null)
language plpgsql stable as $$
declare
  numero bigint := dbo.numero_nf_valor(stored_iae_operacaonotafiscal.numero_notafiscal);
  texto varchar := upper(btrim(coalesce(stored_iae_operacaonotafiscal.numero_notafiscal, '')));
  cnpj varchar := btrim(coalesce(stored_iae_operacaonotafiscal.codigo_cnpj_cpf, ''));
  tipo_consulta varchar := upper(btrim(coalesce(stored_iae_operacaonotafiscal.tipo, '')));
begin
  retorna := 'NÃO';
  retorna_nd := null;
  retorna_grupo := null;
  retorna_datanf := null;
  retorna_valor := null;
  retorna_serie := null;
  if texto = '' or cnpj = '' then
    return;
  end if;
  if tipo_consulta = 'F' then
    if upper(coalesce(stored_iae_operacaonotafiscal.status_carga, 'N')) in ('D', 'R', 'C') then
      return;
    end if;
    select nd.cod_grupoempresa, nd.numero_nd into retorna_grupo, retorna_nd
      from dbo.nota_despacho nd
      join dbo.nota_despacho_notafiscal n on n.cod_grupoempresa = nd.cod_grupoempresa and n.numero_nd = nd.numero_nd
     where nd.rem_cod_cnpj_cpf = cnpj
       and coalesce(nd.status, '') <> 'C'
       and (case when numero is not null then dbo.numero_nf_valor(n.numero_notafiscal) = numero
                 else upper(btrim(n.numero_notafiscal)) = texto end)
       and not coalesce(nd.cod_grupoempresa = stored_iae_operacaonotafiscal.cod_grupoempresa
                        and nd.numero_nd = stored_iae_operacaonotafiscal.numero_nd, false)
     order by nd.data_emissao desc nulls last, nd.numero_nd desc
     limit 1;
    if found then
      retorna := 'SIM';
    end if;
  elsif tipo_consulta = 'FK' then
    select to_char(o.data_notafiscal, 'DD/MM/YYYY'), o.valor_notafiscal, o.serie_nf
      into retorna_datanf, retorna_valor, retorna_serie
      from dbo.operacaonotafiscal o
     where o.codigo_cnpj_cpf = cnpj
       and (case when numero is not null then dbo.numero_nf_valor(o.numero_notafiscal) = numero
                 else upper(btrim(o.numero_notafiscal)) = texto end)
     order by o.dt_inclusao desc
     limit 1;
    if found then
      retorna := 'SIM';
    end if;
  end if;
end;
$$;

-- Releases the reservations of sessions that ended without saving or cancelling their note
-- (the program or its connection died): their cubage is free again. Answers how many.
create function dbo.libera_reservas_cubagem_orfas()
returns integer
language plpgsql as $$
declare
  orfas integer[];
begin
  select coalesce(array_agg(c.nr_cel), '{}') into orfas
    from dbo.nota_despacho_cel c
   where c.numero_nd is null
     and not exists (select 1 from pg_stat_activity a
                      where a.pid = c.pid
                        and (c.inicio_sessao is null or a.backend_start is null
                             or a.backend_start = c.inicio_sessao));
  if cardinality(orfas) = 0 then
    return 0;
  end if;
  update dbo.operacao_cubagem o set nr_cel = null where o.nr_cel = any (orfas);
  update nfe.tbdimportanfecub n set nr_cel = null where n.nr_cel = any (orfas);
  delete from dbo.nota_despacho_cel c where c.nr_cel = any (orfas);
  return cardinality(orfas);
end;
$$;

-- Opens a reservation of recorded cubage for a note being entered by `usuario`; answers its
-- number. Reservations left behind by ended sessions are released first.
create function dbo.reserva_cubagem_nd(usuario varchar)
returns integer
language plpgsql as $$
declare
  numero integer;
begin
  perform dbo.libera_reservas_cubagem_orfas();
  insert into dbo.nota_despacho_cel (usuario, pid, inicio_sessao)
  values (dbo.usuario_carimbo(reserva_cubagem_nd.usuario), pg_backend_pid(),
          (select a.backend_start from pg_stat_activity a where a.pid = pg_backend_pid()))
  returning nr_cel into numero;
  return numero;
end;
$$;

-- Who the note of a reservation is from and which pick-up it follows: the import of warehouse
-- cubage accepts the NFs of the sender and of the pick-up place.
create function dbo.atualiza_reserva_cubagem_nd(nr_cel integer, rem_cod_cnpj_cpf varchar,
                                                local_coleta_cod_cnpj_cpf varchar,
                                                cod_grupoempresa_coleta integer, cod_coleta integer)
returns void
language plpgsql as $$
begin
  update dbo.nota_despacho_cel c
     set rem_cod_cnpj_cpf = nullif(btrim(atualiza_reserva_cubagem_nd.rem_cod_cnpj_cpf), ''),
         local_coleta_cod_cnpj_cpf = nullif(btrim(atualiza_reserva_cubagem_nd.local_coleta_cod_cnpj_cpf), ''),
         cod_grupoempresa_coleta = atualiza_reserva_cubagem_nd.cod_grupoempresa_coleta,
         cod_coleta = atualiza_reserva_cubagem_nd.cod_coleta
   where c.nr_cel = atualiza_reserva_cubagem_nd.nr_cel and c.numero_nd is null;
  if not found then
    raise exception 'Reserva de cubagem % não encontrada ou já encerrada.', atualiza_reserva_cubagem_nd.nr_cel;
  end if;
end;
$$;

-- Reserves for the note of reservation `nr_cel` the warehouse cubage of NF `numero_notafiscal`
-- sent by the reservation's sender or pick-up place, and answers the rows reserved. Rows that
-- belong to a saved ND or are held by another note are left alone, and rows this note already
-- holds are not answered again, so that leaving the NF again does not repeat them.
create function dbo.stored_importa_operacao_cubagem(nr_cel integer, numero_notafiscal bigint)
returns table (sequencia_cubagem integer, sig_cubagem varchar, peso_real numeric, comprimento integer,
               altura integer, largura integer, qtde_volume integer)
language plpgsql as $$
declare
  reserva dbo.nota_despacho_cel;
begin
  select * into reserva from dbo.nota_despacho_cel c
   where c.nr_cel = stored_importa_operacao_cubagem.nr_cel and c.numero_nd is null;
  if not found then
    raise exception 'Reserva de cubagem % não encontrada ou já encerrada.', stored_importa_operacao_cubagem.nr_cel;
  end if;
  return query
    with livres as (
      select o.numero_notafiscal, o.codigo_cnpj_cpf, o.sequencia_cubagem
        from dbo.operacao_cubagem o
       where dbo.numero_nf_valor(o.numero_notafiscal) = stored_importa_operacao_cubagem.numero_notafiscal
         and o.codigo_cnpj_cpf in (reserva.rem_cod_cnpj_cpf, reserva.local_coleta_cod_cnpj_cpf)
         and o.nr_cel is null and o.numero_nd is null
         for update skip locked),
    reservadas as (
      update dbo.operacao_cubagem o set nr_cel = reserva.nr_cel
        from livres l
       where o.numero_notafiscal = l.numero_notafiscal and o.codigo_cnpj_cpf = l.codigo_cnpj_cpf
         and o.sequencia_cubagem = l.sequencia_cubagem
      returning o.sequencia_cubagem, o.sig_cubagem, o.peso_real, o.comprimento, o.altura, o.largura,
                o.qtde_volume)
    select r.sequencia_cubagem, r.sig_cubagem::varchar, r.peso_real::numeric, r.comprimento, r.altura,
           r.largura, r.qtde_volume
      from reservadas r
     order by r.sequencia_cubagem;
end;
$$;

-- Reserves for the note of reservation `nr_cel` the cubage read from the NF-e of access key
-- `cd_danfe`, and answers the rows reserved; ownership as in dbo.stored_importa_operacao_cubagem.
create function nfe.stored_importa_nfe_cubagem(nr_cel integer, cd_danfe varchar)
returns table (sequencia integer, peso_real numeric, comprimento integer, altura integer, largura integer,
               qtde_volume integer)
language plpgsql as $$
begin
  perform 1 from dbo.nota_despacho_cel c
   where c.nr_cel = stored_importa_nfe_cubagem.nr_cel and c.numero_nd is null;
  if not found then
    raise exception 'Reserva de cubagem % não encontrada ou já encerrada.', stored_importa_nfe_cubagem.nr_cel;
  end if;
  return query
    with livres as (
      select n.id_cubagem from nfe.tbdimportanfecub n
       where n.cd_danfe = btrim(stored_importa_nfe_cubagem.cd_danfe)
         and n.nr_cel is null and n.numero_nd is null
         for update skip locked),
    reservadas as (
      update nfe.tbdimportanfecub n set nr_cel = stored_importa_nfe_cubagem.nr_cel
        from livres l
       where n.id_cubagem = l.id_cubagem
      returning n.sequencia, n.peso_real, n.comprimento, n.altura, n.largura, n.qtde_volume)
    select r.sequencia, r.peso_real::numeric, r.comprimento, r.altura, r.largura, r.qtde_volume
      from reservadas r
     order by r.sequencia;
end;
$$;

-- The saved ND (`cod_grupoempresa`, `numero_nd`) takes the cubage its reservation held; the
-- reservation ends. Answers how many rows moved.
create function dbo.confirma_reserva_cubagem_nd(nr_cel integer, cod_grupoempresa integer, numero_nd integer)
returns integer
language plpgsql as $$
declare
  movidas integer;
  nfe_movidas integer;
begin
  if confirma_reserva_cubagem_nd.cod_grupoempresa is null or confirma_reserva_cubagem_nd.numero_nd is null then
    raise exception 'Informe a ND que recebe a cubagem reservada.';
  end if;
  update dbo.nota_despacho_cel c
     set cod_grupoempresa = confirma_reserva_cubagem_nd.cod_grupoempresa,
         numero_nd = confirma_reserva_cubagem_nd.numero_nd
   where c.nr_cel = confirma_reserva_cubagem_nd.nr_cel and c.numero_nd is null;
  if not found then
    return 0;
  end if;
  update dbo.operacao_cubagem o
     set cod_grupoempresa = confirma_reserva_cubagem_nd.cod_grupoempresa,
         numero_nd = confirma_reserva_cubagem_nd.numero_nd, nr_cel = null
   where o.nr_cel = confirma_reserva_cubagem_nd.nr_cel;
  get diagnostics movidas = row_count;
  update nfe.tbdimportanfecub n
     set cod_grupoempresa = confirma_reserva_cubagem_nd.cod_grupoempresa,
         numero_nd = confirma_reserva_cubagem_nd.numero_nd, nr_cel = null
   where n.nr_cel = confirma_reserva_cubagem_nd.nr_cel;
  get diagnostics nfe_movidas = row_count;
  return movidas + nfe_movidas;
end;
$$;

-- The note of reservation `nr_cel` was abandoned: its cubage is free again and the reservation
-- ends. Answers how many rows were freed.
create function dbo.libera_reserva_cubagem_nd(nr_cel integer)
returns integer
language plpgsql as $$
declare
  livres integer;
  nfe_livres integer;
begin
  update dbo.operacao_cubagem o set nr_cel = null where o.nr_cel = libera_reserva_cubagem_nd.nr_cel;
  get diagnostics livres = row_count;
  update nfe.tbdimportanfecub n set nr_cel = null where n.nr_cel = libera_reserva_cubagem_nd.nr_cel;
  get diagnostics nfe_livres = row_count;
  delete from dbo.nota_despacho_cel c where c.nr_cel = libera_reserva_cubagem_nd.nr_cel and c.numero_nd is null;
  return livres + nfe_livres;
end;
$$;

-- The additional information of an electronic NF, by access key (empty when unknown).
create function nfe.getinfadicbynfe(cd_danfe varchar)
returns text
language sql stable as $$
  select coalesce((select n.inf_adicionais from nfe.tbdimportanfe n where n.cd_danfe = btrim(getinfadicbynfe.cd_danfe)), '');
$$;
