-- The AWB services a carrier sells: the active services registered under the carrier's CNPJ.

-- The services offered for an AWB of the carrier between two points: "cb" (the service's name,
-- " - " and its id, what the list picker shows), its id and its kind (one letter). The points,
-- the emergency flag, the weight and the AWB number do not narrow the list yet.
create function dbo.stored_pesquisa_servico_awb(sig_transp varchar, sig_orig varchar, sig_dest varchar,
                                               tp_emergencia varchar, vl_peso numeric, awb varchar)
returns table (cb varchar, id_servico integer, tp_servico varchar)
language sql stable as $$
  select (s.ds_servico || ' - ' || s.id_servico)::varchar, s.id_servico, left(s.tp_servico, 1)::varchar
    from dbo.transportadora t
    join dbo.servico s on s.cd_cnpj_cpf = t.cnpj and not s.inativo
   where t.sigla = upper(btrim(sig_transp)) and coalesce(t.cnpj, '') <> ''
   order by s.ds_servico, s.id_servico
$$;

-- One service of the carrier by its id (the kind is not needed to find it): name, id and kind.
create function dbo.getservicoawb(sig_transp varchar, tp_servico varchar, id_servico integer)
returns table (ds_servico varchar, id_servico integer, tp_servico varchar)
language sql stable as $$
  select s.ds_servico::varchar, s.id_servico, left(s.tp_servico, 1)::varchar
    from dbo.transportadora t
    join dbo.servico s on s.cd_cnpj_cpf = t.cnpj
   where t.sigla = upper(btrim(sig_transp)) and s.id_servico = getservicoawb.id_servico
$$;
