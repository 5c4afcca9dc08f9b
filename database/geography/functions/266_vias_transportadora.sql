-- The vias through which an airline takes cargo at an airport (getviaorigem) or brings it to one
-- (getviadestino): the vias of the air network that serve the airport and where the airline
-- flies out of (into) the via on a scheduled flight or keeps its working hours. Each via once,
-- in alphabetical order; none for an unknown airport or airline.
create function dbo.vias_transportadora(sig varchar(3), transp varchar(3), saida boolean)
returns table (via varchar(3))
language sql stable as $$
  select v.sig_via
    from dbo.malha_aerea_via_siglaerea v
   where v.sig_siglaaerea = upper(btrim(vias_transportadora.sig))
     and (exists (select 1 from dbo.malha_aerea_voo f
                   where f.sig_transportadora = upper(btrim(vias_transportadora.transp))
                     and (case when vias_transportadora.saida then f.sig_via_origem else f.sig_via_destino end) = v.sig_via)
          or exists (select 1 from dbo.malha_aerea_via_transportadora t
                      where t.sig_via = v.sig_via and t.sig_transportadora = upper(btrim(vias_transportadora.transp))))
   order by v.sig_via
$$;

create function dbo.getviaorigem(sig varchar(3), transp varchar(3))
returns table (via varchar(3))
language sql stable as $$ select via from dbo.vias_transportadora(sig, transp, true) $$;

create function dbo.getviadestino(sig varchar(3), transp varchar(3))
returns table (via varchar(3))
language sql stable as $$ select via from dbo.vias_transportadora(sig, transp, false) $$;
