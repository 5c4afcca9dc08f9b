-- What the pricing of a dispatch note reads beside the tariffs: the weight limits of client
-- tariffs, the cubage rounding of services, the clients' city rules and route exceptions (locality and redispatch), the carriers' client restrictions
-- and the cities of an air waybill. Tables whose own screens belong to other areas (client
-- city rules, carrier restrictions, air waybills) hold here the columns the pricing
-- reads; they move to their areas with those screens.

-- A client tariff valid only up to a weight: above `kg_limite` the `_aux` tariff applies.
create table dbo.tarifa_limite (
  tp_tarifa       varchar(1) not null check (tp_tarifa in ('A', 'R', 'C', 'E')),
  sig_tarifa      varchar(3) not null,
  mod_tarifa      integer not null,
  kg_limite       numeric(19,4) not null check (kg_limite >= 0),
  tp_tarifa_aux   varchar(1) not null check (tp_tarifa_aux in ('A', 'R', 'C', 'E')),
  sig_tarifa_aux  varchar(3) not null,
  mod_tarifa_aux  integer not null,
  primary key (tp_tarifa, sig_tarifa, mod_tarifa, kg_limite)
);

-- How a service rounds the cubed weight: up to the next multiple of `fracao_kg` kilograms
-- (1: whole kilos, 0.5: half kilos). A service without a row keeps the weight as it is.
create table dbo.servico_arredonda_cubagem (
  id_servico  integer primary key references dbo.servico (id_servico) on delete cascade,
  fracao_kg   numeric(19,4) not null check (fracao_kg > 0)
);

