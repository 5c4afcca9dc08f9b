-- The NF and cubage rows of many NDs in one statement each, for saves that write a batch of notes
-- at once (the NOTFIS import). Each inserts its rows as the row's record procedure inserts one:
-- the NDs are locked (but for those the caller made in this transaction), a row without a sequence takes the next ones of its ND in the order given,
-- and the same defaults and checks apply. An ND that does not exist refuses the whole call.

-- The key of an ND.
create type dbo.chave_nd as (cod_grupoempresa integer, numero_nd integer);

-- Locks the NDs the rows name, in key order (so two batches never wait on each other crosswise);
-- refuses the call when one of them does not exist. NDs this transaction made (`novas`) are seen
-- by no other session: they are neither locked nor looked for (the rows' key to their ND still
-- refuses one that is not there).
create function dbo.trava_notas_despacho(chaves dbo.chave_nd[], novas boolean default false)
returns void
language plpgsql as $$
declare
  faltando dbo.chave_nd;
begin
  if novas then
    return;
  end if;
  perform 1 from dbo.nota_despacho nd
   where (nd.cod_grupoempresa, nd.numero_nd) in (select c.cod_grupoempresa, c.numero_nd from unnest(chaves) c)
   order by nd.cod_grupoempresa, nd.numero_nd
     for update;
  select c.* into faltando from unnest(chaves) c
   where not exists (select 1 from dbo.nota_despacho nd
                      where nd.cod_grupoempresa = c.cod_grupoempresa and nd.numero_nd = c.numero_nd)
   limit 1;
  if found then
    raise exception 'ND % não cadastrada.', dbo.chave_nd_texto(faltando.cod_grupoempresa, faltando.numero_nd);
  end if;
end;
$$;

-- Inserts NF rows of several NDs. A missing value is 0 and a missing inclusion time is now.
create function dbo.insere_notas_fiscais_nd(linhas dbo.nota_despacho_notafiscal[], notas_novas boolean default false)
returns void
language plpgsql as $$
begin
  perform dbo.trava_notas_despacho(array(select distinct row(l.cod_grupoempresa, l.numero_nd)::dbo.chave_nd
                                           from unnest(linhas) l), notas_novas);
  insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal,
    numero_notafiscal, data_notafiscal, valor_notafiscal, serie_nf, notas, nf, cd_danfe, dt_inclusao,
    tp_complemento, qt_volumes, nr_doctovol)
  select l.cod_grupoempresa, l.numero_nd,
         coalesce(l.sequencia_notafiscal,
                  -- NDs this transaction just made have no NF rows yet.
                  case when notas_novas then 0
                       else coalesce((select max(n.sequencia_notafiscal) from dbo.nota_despacho_notafiscal n
                                       where n.cod_grupoempresa = l.cod_grupoempresa and n.numero_nd = l.numero_nd), 0)
                  end
                  + row_number() over (partition by l.cod_grupoempresa, l.numero_nd, l.sequencia_notafiscal is null
                                       order by l.ordinality)),
         l.numero_notafiscal, l.data_notafiscal, coalesce(l.valor_notafiscal, 0), l.serie_nf, l.notas, l.nf,
         l.cd_danfe, coalesce(l.dt_inclusao, localtimestamp(0)), l.tp_complemento, l.qt_volumes, l.nr_doctovol
    from unnest(linhas) with ordinality l;
end;
$$;

-- Inserts cubage rows of several NDs. Measures, quantities and weights may not be negative.
create function dbo.insere_cubagens_nd(linhas dbo.nota_despacho_cubagem[], notas_novas boolean default false)
returns void
language plpgsql as $$
begin
  perform dbo.trava_notas_despacho(array(select distinct row(l.cod_grupoempresa, l.numero_nd)::dbo.chave_nd
                                           from unnest(linhas) l), notas_novas);
  if exists (select 1 from unnest(linhas) l
              where least(l.comprimento, l.altura, l.largura, l.qtde_volume) < 0 or l.peso_real < 0) then
    raise exception 'Medidas, quantidade e peso da cubagem não podem ser negativos.';
  end if;
  insert into dbo.nota_despacho_cubagem (cod_grupoempresa, numero_nd, sequencia_cubagem, sig_cubagem, peso_real,
    comprimento, altura, largura, qtde_volume, padrao_cubagem, tot_peso_cubado, total_qtde_cub)
  select l.cod_grupoempresa, l.numero_nd,
         coalesce(l.sequencia_cubagem,
                  coalesce((select max(c.sequencia_cubagem) from dbo.nota_despacho_cubagem c
                             where c.cod_grupoempresa = l.cod_grupoempresa and c.numero_nd = l.numero_nd), 0)
                  + row_number() over (partition by l.cod_grupoempresa, l.numero_nd, l.sequencia_cubagem is null
                                       order by l.ordinality)),
         l.sig_cubagem, l.peso_real, l.comprimento, l.altura, l.largura, l.qtde_volume, l.padrao_cubagem,
         l.tot_peso_cubado, l.total_qtde_cub
    from unnest(linhas) with ordinality l;
end;
$$;
