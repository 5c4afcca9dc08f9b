-- The manifest types and statuses the drivers' pay names, for this system's manifests and for the
-- VEV WEB system's (vev.tbdromaneio), and the pay created when a VEV manifest is done.

-- The type of a manifest of this system (`romaneio.tp_oper`) in the words of the pay screens.
create function dbo.pag_agregado_tipo_rol_palavra(letra varchar)
returns varchar(255)
language sql immutable as $$
  select case letra when 'C' then 'Comum' when 'A' then 'Aproveitamento' when 'E' then 'Especifico'
                    when 'T' then 'Contratado' when 'D' then 'Carro Dedicado' end::varchar(255)
$$;

-- The letter of a type word of this system's manifests (null for any other text).
create function dbo.pag_agregado_tipo_rol_letra(palavra varchar)
returns varchar(1)
language sql immutable as $$
  select case upper(btrim(coalesce(palavra, ''))) when 'COMUM' then 'C' when 'APROVEITAMENTO' then 'A'
              when 'ESPECIFICO' then 'E' when 'CONTRATADO' then 'T' when 'CARRO DEDICADO' then 'D' end::varchar(1)
$$;

-- A VEV manifest type as the pay screens show it: "id - description".
create function dbo.pag_agregado_tipo_rol_vev(t vev.tbdromaneiotipo)
returns varchar(255)
language sql immutable as $$
  select (t.id_tpromaneio || ' - ' || t.ds_tpromaneio)::varchar(255)
$$;

-- The status of a VEV WEB manifest by its branch and number (empty when it is not known).
create function dbo.getstatusrolibmweb(cod_grupo_empresa_romaneio integer, cod_romaneio integer)
returns varchar(20)
language sql stable as $$
  select coalesce((select s.ds_status from vev.tbdromaneio r join vev.tbdromaneiostatus s using (id_status)
                    where r.id_grupo = getstatusrolibmweb.cod_grupo_empresa_romaneio
                      and r.cd_romaneio = getstatusrolibmweb.cod_romaneio), '')::varchar(20)
$$;
