-- The taxes of a freight, one rule for every document that carries them: the calculation of a
-- dispatch note, the conversion of a note into its road or air transport document and the
-- calculation of an air waybill (database/dispatch/PRICING.md, "Taxes of a freight", gives the
-- worked examples).
--
-- - Inside one municipality (origin and destination are the same city) the freight is a
--   municipal service: ISS at that city's rate (cidade.idiss -> aliquota_iss) and no ICMS.
-- - Anywhere else ICMS and no ISS: the rate and base reduction of the state pair for the modal
--   (estado_icms); a recipient without state registration (empty or "ISENTO") is not an ICMS
--   contributor and takes the pair's non-contributor rate when the pair has one. A pair without
--   a row takes the origin state's rates towards other states, and only then may a rate typed by
--   the clerk replace it.
-- - The base is the freight before ISS; ICMS base = freight x (1 - reduction / 100) and
--   ICMS = base x rate / 100, ISS = freight x rate / 100, each rounded to cents.
-- - Fiscal code 5353 within one state, 6353 between states; substitution and decree of the
--   origin state; the fiscal comment of the pair for the modal.

-- Whether a recipient with state registration `ie` is not an ICMS contributor.
create function dbo.nao_contribuinte_icms(ie varchar)
returns boolean
language sql immutable as $$
  select upper(coalesce(btrim($1), '')) in ('', 'ISENTO')
$$;

-- The ISS of a freight from city `cidade_origem` to `cidade_destino` (city codes).
create function dbo.iss_frete(cidade_origem integer, cidade_destino integer, frete numeric,
                              out municipal boolean, out codigo_iss varchar(20),
                              out aliquota_iss numeric(10,4), out valor_iss numeric(19,4))
language plpgsql stable as $$
begin
  municipal := cidade_origem is not null and cidade_origem = cidade_destino;
  valor_iss := 0;
  if not municipal then
    return;
  end if;
  select a.codigo, a.aliquota into codigo_iss, aliquota_iss
    from dbo.cidade c join dbo.aliquota_iss a on a.idiss = c.idiss
   where c.codigo = cidade_origem;
  if coalesce(aliquota_iss, 0) > 0 then
    valor_iss := round(coalesce(frete, 0) * aliquota_iss / 100, 2);
  end if;
end;
$$;

-- The ICMS of a freight `frete` at rate `aliquota` between two states: the base is the freight
-- less the state pair's base reduction for the modal (`aereo`: air, else road), to cents.
create function dbo.valor_icms_frete(aereo boolean, uf_origem varchar, uf_destino varchar, frete numeric,
                                     aliquota numeric, out base_icms numeric(19,4), out valor_icms numeric(19,4))
language sql stable as $$
  select b.base, round(b.base * coalesce($5, 0) / 100, 2)
    from (select case when coalesce($5, 0) > 0
                      then round(coalesce($4, 0) * (1 - coalesce(r.redutor, 0) / 100), 2) else 0 end as base
            from (select 1) um
            left join lateral (
              select coalesce((select case when $1 then i.redutor_aerea else i.redutor_rod end from dbo.estado_icms i
                                where i.sig_estado = upper(btrim($2)) and i.sig_estado_dest = upper(btrim($3))),
                              (select case when $1 then e.ou_redutor_aerea else e.ou_redutor_rod end from dbo.estado e
                                where e.sigla = upper(btrim($2)))) as redutor) r on true) b
$$;

-- The ICMS of a freight between two states (`aereo`: the air rates, else the road ones).
-- `aliquota_informada` (>= 0; null or negative: none) is the clerk's rate.
create function dbo.icms_frete(aereo boolean, uf_origem varchar, uf_destino varchar, ie_destino varchar,
                               frete numeric, aliquota_informada numeric,
                               out aliquota_icms numeric(19,4), out redutor numeric(19,4),
                               out base_icms numeric(19,4), out valor_icms numeric(19,4),
                               out cod_cfo varchar(4), out subs_tributaria varchar(1), out decreto varchar(80),
                               out com_fiscal varchar(255), out permite_editar_aliquota boolean)
language plpgsql stable as $$
declare
  origem dbo.estado;
  par dbo.estado_icms;
  uf_o constant varchar := upper(btrim(coalesce(uf_origem, '')));
  uf_d constant varchar := upper(btrim(coalesce(uf_destino, '')));
begin
  select * into origem from dbo.estado e where e.sigla = uf_o;
  select * into par from dbo.estado_icms i where i.sig_estado = uf_o and i.sig_estado_dest = uf_d;
  permite_editar_aliquota := par.sig_estado is null;
  if par.sig_estado is not null then
    aliquota_icms := case when aereo then par.aliquota_aerea else par.aliquota_rod end;
    if dbo.nao_contribuinte_icms(ie_destino) then
      aliquota_icms := coalesce(case when aereo then par.nc_aliquota_aerea else par.nc_aliquota_rod end, aliquota_icms);
    end if;
    redutor := case when aereo then par.redutor_aerea else par.redutor_rod end;
    com_fiscal := case when aereo then coalesce(par.com_fiscal_aereo, par.com_fiscal) else par.com_fiscal end;
  else
    aliquota_icms := coalesce(case when aereo then origem.ou_aliquota_aerea else origem.ou_aliquota_rod end, 0);
    redutor := coalesce(case when aereo then origem.ou_redutor_aerea else origem.ou_redutor_rod end, 0);
    if aliquota_informada is not null and aliquota_informada >= 0 then
      aliquota_icms := aliquota_informada;
    end if;
  end if;
  aliquota_icms := coalesce(aliquota_icms, 0);
  redutor := coalesce(redutor, 0);
  select v.base_icms, v.valor_icms into base_icms, valor_icms
    from dbo.valor_icms_frete(aereo, uf_o, uf_d, frete, aliquota_icms) v;
  cod_cfo := case when uf_o = uf_d then '5353' else '6353' end;
  subs_tributaria := coalesce(origem.subst_tributaria, 'N');
  decreto := coalesce(origem.decreto, '');
  com_fiscal := coalesce(com_fiscal, '');
end;
$$;

-- Both taxes of a freight `frete` (before ISS) from city `cidade_origem` of `uf_origem` to city
-- `cidade_destino` of `uf_destino`: ISS inside one city, else ICMS. `icms` is "S" when ICMS is
-- charged.
create function dbo.imposto_frete(aereo boolean, cidade_origem integer, uf_origem varchar,
                                  cidade_destino integer, uf_destino varchar, ie_destino varchar,
                                  frete numeric, aliquota_informada numeric,
                                  out municipal boolean, out codigo_iss varchar(20), out aliquota_iss numeric(10,4),
                                  out valor_iss numeric(19,4), out aliquota_icms numeric(19,4),
                                  out base_icms numeric(19,4), out valor_icms numeric(19,4), out cod_cfo varchar(4),
                                  out subs_tributaria varchar(1), out decreto varchar(80), out com_fiscal varchar(255),
                                  out permite_editar_aliquota boolean, out icms varchar(1))
language plpgsql stable as $$
declare
  s record;
  i record;
begin
  select * into s from dbo.iss_frete(cidade_origem, cidade_destino, frete);
  select * into i from dbo.icms_frete(aereo, uf_origem, uf_destino, ie_destino, frete, aliquota_informada);
  municipal := s.municipal;
  codigo_iss := s.codigo_iss;
  aliquota_iss := coalesce(s.aliquota_iss, 0);
  valor_iss := s.valor_iss;
  cod_cfo := i.cod_cfo;
  subs_tributaria := i.subs_tributaria;
  decreto := i.decreto;
  com_fiscal := i.com_fiscal;
  if municipal then
    aliquota_icms := 0;
    base_icms := 0;
    valor_icms := 0;
    permite_editar_aliquota := false;
  else
    aliquota_icms := i.aliquota_icms;
    base_icms := i.base_icms;
    valor_icms := i.valor_icms;
    permite_editar_aliquota := i.permite_editar_aliquota;
  end if;
  icms := case when valor_icms > 0 then 'S' else 'N' end;
end;
$$;
